# The LZMA SDK's C files of the 7z decoder with the coders a payload may use,
# relative to its C folder. Shared by the Windows build and the native fuzz build.
set(TAVIK_LZMA_SOURCE_NAMES
  7zAlloc.c 7zArcIn.c 7zBuf.c 7zBuf2.c 7zCrc.c 7zCrcOpt.c 7zDec.c 7zFile.c 7zStream.c
  Bcj2.c Bra.c Bra86.c BraIA64.c CpuArch.c Delta.c Lzma2Dec.c LzmaDec.c)
