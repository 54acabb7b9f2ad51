// The page's deflate compressor, under the part of zlib's interface the host's PNG encoder
// (encodage_png.cpp) calls: the captures' code then runs unchanged in the page, which has no zlib
// of its own to link. Raw streams only (negative window bits), as that encoder asks for. Only
// the page's build puts this folder on the include path.
#pragma once
#include <cstddef>

typedef unsigned int uInt;
typedef unsigned long uLong;
typedef unsigned char Bytef;

#define Z_NO_FLUSH 0
#define Z_FINISH 4
#define Z_OK 0
#define Z_STREAM_END 1
#define Z_STREAM_ERROR (-2)
#define Z_MEM_ERROR (-4)
#define Z_BUF_ERROR (-5)
#define Z_DEFLATED 8
#define Z_DEFAULT_STRATEGY 0

struct z_stream {
  Bytef* next_in;
  uInt avail_in;
  uLong total_in;
  Bytef* next_out;
  uInt avail_out;
  uLong total_out;
  const char* msg;
  void* state;
};

int deflateInit2(z_stream* strm, int level, int method, int windowBits, int memLevel, int strategy);
int deflate(z_stream* strm, int flush);
int deflateEnd(z_stream* strm);
