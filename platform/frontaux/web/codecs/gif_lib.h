// The page's GIF encoder, under the interface of the GIF library the host's film is written
// with (giflib 5, its encoder's part): the film's own code (film.cpp) then runs unchanged in the
// page, which has no GIF library of its own to link. Only the page's build puts this folder on
// the include path.
#pragma once
#include <cstddef>

typedef unsigned char GifByteType;
typedef unsigned char GifPixelType;
typedef int GifWord;

#define GIF_ERROR 0
#define GIF_OK 1

struct GifColorType {
  GifByteType Red, Green, Blue;
};

struct ColorMapObject {
  int ColorCount;
  int BitsPerPixel;
  bool SortFlag;
  GifColorType* Colors;
};

struct GifImageDesc {
  GifWord Left, Top, Width, Height;
  bool Interlace;
  ColorMapObject* ColorMap;
};

struct GifFileType {
  GifWord SWidth, SHeight;
  GifWord SColorResolution;
  GifWord SBackGroundColor;
  GifByteType AspectByte;
  ColorMapObject* SColorMap;
  int ImageCount;
  GifImageDesc Image;
  int Error;
  void* UserData;
  void* Private;
};

typedef int (*OutputFunc)(GifFileType*, const GifByteType*, int);

#define CONTINUE_EXT_FUNC_CODE 0x00
#define COMMENT_EXT_FUNC_CODE 0xfe
#define GRAPHICS_EXT_FUNC_CODE 0xf9
#define PLAINTEXT_EXT_FUNC_CODE 0x01
#define APPLICATION_EXT_FUNC_CODE 0xff

struct GraphicsControlBlock {
  int DisposalMode;
#define DISPOSAL_UNSPECIFIED 0
#define DISPOSE_DO_NOT 1
#define DISPOSE_BACKGROUND 2
#define DISPOSE_PREVIOUS 3
  bool UserInputFlag;
  int DelayTime;  // centiseconds
  int TransparentColor;
#define NO_TRANSPARENT_COLOR -1
};

// Error codes, as GifErrorString names them.
#define E_GIF_SUCCEEDED 0
#define E_GIF_ERR_WRITE_FAILED 2
#define E_GIF_ERR_HAS_SCRN_DSCR 3
#define E_GIF_ERR_HAS_IMAG_DSCR 4
#define E_GIF_ERR_NO_COLOR_MAP 5
#define E_GIF_ERR_DATA_TOO_BIG 6
#define E_GIF_ERR_NOT_ENOUGH_MEM 7
#define E_GIF_ERR_NOT_WRITEABLE 10

GifFileType* EGifOpen(void* userPtr, OutputFunc writeFunc, int* Error);
void EGifSetGifVersion(GifFileType* GifFile, bool gif89);
int EGifPutScreenDesc(GifFileType* GifFile, int GifWidth, int GifHeight, int GifColorRes, int GifBackGround,
                      const ColorMapObject* GifColorMap);
int EGifPutImageDesc(GifFileType* GifFile, int GifLeft, int GifTop, int GifWidth, int GifHeight, bool GifInterlace,
                     const ColorMapObject* GifColorMap);
int EGifPutLine(GifFileType* GifFile, GifPixelType* GifLine, int GifLineLen);
int EGifPutPixel(GifFileType* GifFile, GifPixelType GifPixel);
int EGifPutExtension(GifFileType* GifFile, int GifExtCode, int GifExtLen, const void* GifExtension);
int EGifPutExtensionLeader(GifFileType* GifFile, int GifExtCode);
int EGifPutExtensionBlock(GifFileType* GifFile, int GifExtLen, const void* GifExtension);
int EGifPutExtensionTrailer(GifFileType* GifFile);
int EGifCloseFile(GifFileType* GifFile, int* ErrorCode);
std::size_t EGifGCBToExtension(const GraphicsControlBlock* GCB, GifByteType* GifExtension);

ColorMapObject* GifMakeMapObject(int ColorCount, const GifColorType* ColorMap);
void GifFreeMapObject(ColorMapObject* Object);
int GifBitSize(int n);
const char* GifErrorString(int ErrorCode);
// Median cut of a direct colour picture to at most *ColorMapSize colours (its size on return).
int GifQuantizeBuffer(unsigned int Width, unsigned int Height, int* ColorMapSize, GifByteType* RedInput,
                      GifByteType* GreenInput, GifByteType* BlueInput, GifByteType* OutputBuffer,
                      GifColorType* OutputColorMap);
