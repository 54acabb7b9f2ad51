#!/bin/bash
# Runs the PCX, capture and whole-run benchmarks of a Release build several times and prints
# the medians side by side, with our figure against each baseline as a ratio.
#   bench/compare.sh [repetitions]   (default 5; the build goes to build-release/)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}
lanceur=()
if command -v ccache >/dev/null; then lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release "${lanceur[@]}" >/dev/null
nice cmake --build build-release -j2 --target fondu_bench >/dev/null
sortie=$(mktemp /tmp/fondu-compare-XXXXXX.json)
trap 'rm -f "$sortie"' EXIT
build-release/bench/fondu_bench --benchmark_filter='AffichePcx|Pillow|Processus|Capture|Sequence' \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_out="$sortie" --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$sortie" <<'PY'
import json, re, sys

medianes, paires = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    nom = re.sub(r"/.*", "", b["run_name"])
    facteur = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    medianes[nom] = b["real_time"] * facteur
    if "base_ms" in b:
        paires[nom] = (b["base_ms"], b["nous_ms"], b["nous_sur_base"])

def ms(nom):
    return f"{medianes[nom] / 1e3:9.3f} ms" if nom in medianes else "        -   "

print("PCX decoding, in process (medians)")
print(f"{'picture':10} {'AffichePcx':>12} {'Pillow':>12} {'Pillow/ours':>12}")
for image, mode in [("Plasma8", "Mode0105"), ("Plasma24", "Mode0118"), ("Aube", "Mode13h"), ("Brume", "Mode13h")]:
    nous, pil = f"AffichePcx_{image}_{mode}", f"Pillow_{image}"
    ratio = f"{medianes[pil] / medianes[nous]:11.2f}x" if nous in medianes and pil in medianes else "-"
    print(f"{image:10} {ms(nous)} {ms(pil)} {ratio:>12}")
print()
print("PCX decoding, whole processes (medians; baselines write PPM to /dev/null)")
print(f"{'picture':10} {'montre_pcx':>12} {'pcxtoppm':>12} {'convert':>12} {'pcxtoppm/ours':>14} {'convert/ours':>13}")
for image, mode in [("Plasma8", "Mode0105"), ("Plasma24", "Mode0118"), ("Aube", "Mode13h"), ("Brume", "Mode13h")]:
    nous = f"Processus_MontrePcx_{image}_{mode}"
    cols = [ms(nous), ms(f"Processus_Pcxtoppm_{image}"), ms(f"Processus_Convert_{image}")]
    ratios = []
    for autre in (f"Processus_Pcxtoppm_{image}", f"Processus_Convert_{image}"):
        ratios.append(f"{medianes[autre] / medianes[nous]:.2f}x" if nous in medianes and autre in medianes else "-")
    print(f"{image:10} {cols[0]} {cols[1]} {cols[2]} {ratios[0]:>14} {ratios[1]:>13}")
print()
print("Pairs of processes, each of ours run just after its baseline (medians of the pairs' medians)")
print(f"{'ours':34} {'baseline':22} {'ours':>10} {'baseline':>10} {'ours/base':>10} {'ours-base':>10}")
for nom, base in [("BM_Processus_SansImages_ContreRienStatique", "static C no-op"),
                  ("BM_Processus_SansImages_ContreRienDynamique", "shared-libc C no-op"),
                  ("BM_Processus_Version_ContreRienStatique", "static C no-op"),
                  ("BM_Processus_Demo_ContreRienStatique", "static C no-op"),
                  ("BM_Processus_Demo_ContrePcxtoppm", "pcxtoppm Aube.pcx"),
                  ("BM_Processus_DemoCaptures_ContreRienStatique", "static C no-op"),
                  ("Processus_MontrePcx_ContrePcxtoppm_Plasma8", "pcxtoppm plasma8.pcx"),
                  ("Processus_MontrePcx_ContrePcxtoppm_Plasma24", "pcxtoppm plasma24.pcx")]:
    if nom not in paires:
        continue
    b, n, rapport = paires[nom]
    court = nom.replace("BM_Processus_", "").replace("Processus_MontrePcx_ContrePcxtoppm_", "montre_pcx ")
    print(f"{court:34} {base:22} {n:7.3f} ms {b:7.3f} ms {rapport:9.2f}x {n - b:7.3f} ms")
print()
print("Captures (medians)")
for nom in ("BM_CaptureTexte_Duree", "BM_CaptureTexte_Duree_Complete", "BM_CaptureTexte_Duree_Froide",
            "BM_CaptureTexte_Pleine", "BM_CaptureMode13h_Aube"):
    print(f"{nom:28} {ms(nom)}")
print()
print("Whole demo in process (medians)")
for nom in ("BM_SequenceComplete",):
    print(f"{nom:32} {ms(nom)}")
PY
