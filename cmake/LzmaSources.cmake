# The LZMA SDK's C files of the 7z decoder with every coder it offers,
# relative to its C folder, and the definitions they are compiled with (its
# PPMd decoder is in only when asked for). Shared by the Windows build and the
# native builds.
set(TAVIK_LZMA_SOURCE_NAMES
  7zAlloc.c 7zArcIn.c 7zBuf.c 7zBuf2.c 7zCrc.c 7zCrcOpt.c 7zDec.c 7zFile.c 7zStream.c
  Bcj2.c Bra.c Bra86.c BraIA64.c CpuArch.c Delta.c Lzma2Dec.c LzmaDec.c Ppmd7.c Ppmd7Dec.c)
set(TAVIK_LZMA_DEFINITIONS Z7_PPMD_SUPPORT)
