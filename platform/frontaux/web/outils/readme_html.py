#!/usr/bin/env python3
"""The README as the page serves it: rendered by cmark, each heading given the anchor a forge
gives it (so that README.html#settings reaches its section), the link to LICENSE pointed at the
LICENSE.txt served beside it, a link to another page (docs/, bench/README.md, or from those back
to the README) at that page rendered the same way, in a page of its own. Such a page is rendered
with its title and the way back to the demo.
Usage: readme_html.py README.md OUT.html [TITLE BACK]"""
import html
import os
import re
import subprocess
import sys

source, sortie = sys.argv[1], sys.argv[2]
titre, retour = (sys.argv[3], sys.argv[4]) if len(sys.argv) > 4 else ('README', 'index.html')
# The icon sits beside the page the way back leads to.
icone = os.path.join(os.path.dirname(retour), 'favicon.ico')
corps = subprocess.run(['cmark', source], check=True, capture_output=True, text=True).stdout
vus = {}


def Ancre(m):
    niveau, contenu = m.group(1), m.group(2)
    texte = html.unescape(re.sub(r'<[^>]+>', '', contenu)).strip().lower()
    nom = re.sub(r'[^\w\- ]', '', texte).replace(' ', '-')
    n = vus.get(nom, 0)
    vus[nom] = n + 1
    if n:
        nom = f'{nom}-{n}'
    return f'<h{niveau} id="{nom}">{contenu}</h{niveau}>'


corps = re.sub(r'<h([1-6])>(.*?)</h\1>', Ancre, corps, flags=re.S)
corps = re.sub(r'href="((?:\.\./)?)LICENSE"', r'href="\1LICENSE.txt"', corps)
corps = re.sub(r'href="((?:\.\./)?(?:[A-Za-z]+/)*[A-Za-z]+)\.md(#[^"]*)?"', r'href="\1.html\2"', corps)
page = f'''<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>DemoFondu: {html.escape(titre)}</title>
<link rel="icon" href="{html.escape(icone)}">
<style>body {{ max-width: 50em; margin: 1em auto; padding: 0 12px; font: 15px/1.5 sans-serif; color: #222; }}
pre, code {{ background: #f3f3f3; }} pre {{ padding: 6px; overflow-x: auto; }} img {{ max-width: 100%; }}
table {{ border-collapse: collapse; }} td, th {{ border: 1px solid #bbb; padding: 2px 6px; vertical-align: top; }}</style>
</head>
<body>
<p><a href="{html.escape(retour)}">Back to the demo</a></p>
{corps}</body>
</html>
'''
with open(sortie + '.tmp', 'w', encoding='utf-8') as f:
    f.write(page)
os.replace(sortie + '.tmp', sortie)
