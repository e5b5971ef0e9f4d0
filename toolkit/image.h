// Images of a skin: how a layout describes one, which file serves a scale, and
// the decoded pixels.
//
// An image attribute is either a bare file name ("skin/logo.png") or a list of
// key='value' pairs:
//   file='skin/frame.png'   the file inside the skin (required)
//   corner='l,t,r,b'        nine-slice: borders in the plain image's pixels that
//                           are never stretched; they keep their pixel size at
//                           every scale, only the middle parts stretch
//   dest='l,t,r,b'          the box inside the control (layout lengths, scaled
//                           with the window); default the whole control
//   noscale='true'          the image is not stretched over its box: it is drawn
//                           at its own size (the plain image's pixel size scaled
//                           with the window), centred in the box
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Toolkit {

struct CImageSpec {
  std::wstring file;
  RECT corner = {0, 0, 0, 0};
  RECT dest = {0, 0, 0, 0};
  bool hasDest = false;
  bool noScale = false;

  bool empty() const { return file.empty(); }
};

CImageSpec ParseImageSpec(const std::wstring& text);

// The variant file names to try for a scale, best first: name@300.ext from
// scale 230, name@200.ext from 130, and always the plain name last.
struct CImageVariant {
  std::wstring file;
  int factor;  // pixels per plain-image pixel: 3, 2 or 1
};
std::vector<CImageVariant> ImageVariantsForScale(const std::wstring& file, int scale);

// A decoded image in premultiplied 32-bit pixels.
struct CImageData {
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  std::wstring file;  // the file actually used (a variant or the plain one)
  int factor = 1;
  int width = 0;   // pixels of the file
  int height = 0;

  // Size of the plain image in its own pixels.
  int PlainWidth() const { return width / factor; }
  int PlainHeight() const { return height / factor; }

  // The part of the image at (x, y, w, h) as a bitmap of its own, made once.
  // Parts are drawn from their own bitmaps so that stretching never samples
  // pixels of the neighbouring parts (and Wine's GDI+ drops the first column
  // of a stretched part taken from inside a larger bitmap).
  Gdiplus::Bitmap* Part(int x, int y, int w, int h) const;

 private:
  mutable std::map<std::tuple<int, int, int, int>, std::unique_ptr<Gdiplus::Bitmap>> m_parts;
};

// Decodes PNG (or any format GDI+ reads) bytes; null when they cannot be read.
std::unique_ptr<CImageData> DecodeImage(const std::string& bytes);

// Reads the best file for the scale from the skin and decodes it; null when no
// variant can be read.
std::unique_ptr<CImageData> LoadSkinImage(const std::wstring& file, int scale);

}  // namespace Toolkit
