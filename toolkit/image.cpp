/*
 * Turns the image text of a layout into pixels ready to draw. ParseImageDescription splits the
 * text into a file and its options; LoadSkinImage takes a file name and a scale, tries the
 * candidates from ImageVariantsForScale in order, and decodes the first usable one. The resulting
 * CImageData owns its bitmap and the parts cut from it on demand.
 */
#include "image.h"

#include <shlwapi.h>

#include "base/unique_resource.h"
#include "current_skin.h"
#include "gdiplus_session.h"
#include "ui_types.h"

namespace Toolkit {

namespace {

// Splits "key='value' key2='value2'" into pairs; false when the text is not in
// that form (then it is a bare file name).
bool ParsePairs(const std::wstring& text,
                std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
  // For file='a.png' the equals sign is at 4, the quote at 5 and the closing quote at 11, so the
  // value is the 5 characters from 6 and the scan goes on at 12.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == L' ') ++i;
    if (i >= text.size()) break;
    const size_t equals = text.find(L'=', i);
    if (equals == std::wstring::npos || equals + 1 >= text.size()) return false;
    const wchar_t quote = text[equals + 1];
    if (quote != L'\'' && quote != L'"') return false;
    // Only the same kind of quote ends a value, so it may hold spaces, equals signs and the other
    // quote.
    const size_t close = text.find(quote, equals + 2);
    if (close == std::wstring::npos) return false;
    std::wstring key = text.substr(i, equals - i);
    while (!key.empty() && key.back() == L' ') key.pop_back();
    pairs.emplace_back(AsciiLower(key), text.substr(equals + 2, close - equals - 2));
    i = close + 1;
  }
  return !pairs.empty();
}

}  // namespace

CImageDescription ParseImageDescription(const std::wstring& text) {
  CImageDescription description;
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  // Pairs collected before a syntax error are dropped, and the whole text becomes the file name.
  // Empty text also ends up here and gives an empty file.
  if (!ParsePairs(text, pairs)) {
    description.file = text;
    return description;
  }
  // Unknown keys are skipped, and a repeated key overwrites the earlier value.
  for (const auto& pair : pairs) {
    if (pair.first == L"file") {
      description.file = pair.second;
    } else if (pair.first == L"corner") {
      description.corner = ParseRect(pair.second);
    } else if (pair.first == L"dest") {
      description.dest = ParseRect(pair.second);
      description.hasDest = true;
    } else if (pair.first == L"noscale") {
      description.noScale = ParseBool(pair.second);
    }
  }
  return description;
}

std::vector<CImageVariant> ImageVariantsForScale(const std::wstring& file, int scale) {
  std::vector<CImageVariant> variants;
  const size_t slash = file.find_last_of(L"/\\");
  const size_t dot = file.rfind(L'.');
  const bool hasExtension =
      dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  const std::wstring stem = hasExtension ? file.substr(0, dot) : file;
  const std::wstring extension = hasExtension ? file.substr(dot) : std::wstring();
  // Scale 250 gives @300, @200 and plain; 150 gives @200 and plain; 100 gives the plain name
  // alone.
  if (scale >= 230) variants.push_back({stem + L"@300" + extension, 3});
  if (scale >= 130) variants.push_back({stem + L"@200" + extension, 2});
  variants.push_back({file, 1});
  return variants;
}

// The returned bitmap stays owned by this object and must not be deleted or outlive it.
Gdiplus::Bitmap* CImageData::Part(int x, int y, int w, int h) const {
  if (!bitmap) return nullptr;
  if (x == 0 && y == 0 && w == width && h == height) return bitmap.get();
  // The lookup inserts an empty entry. If cloning fails it stays empty, so the next call with the
  // same box tries again.
  auto& part = m_parts[std::make_tuple(x, y, w, h)];
  if (!part) {
    part.reset(bitmap->Clone(x, y, w, h, PixelFormat32bppPARGB));
    if (part && part->GetLastStatus() != Gdiplus::Ok) part.reset();
  }
  return part.get();
}

std::unique_ptr<CImageData> DecodeImage(const std::string& bytes) {
  if (bytes.empty() || !EnsureGdiplus()) return nullptr;
  Utils::ComPtr<IStream> stream;
  *stream.put() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<UINT>(bytes.size()));
  if (!stream) return nullptr;
  // GDI+ needs the stream for as long as this bitmap lives; being declared later, the bitmap is
  // destroyed first.
  std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream.get()));
  if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) return nullptr;
  const int width = static_cast<int>(decoded->GetWidth());
  const int height = static_cast<int>(decoded->GetHeight());
  if (width <= 0 || height <= 0) return nullptr;
  // A copy in the drawing surface's own format draws fast and no longer needs
  // the stream.
  auto image = std::make_unique<CImageData>();
  image->bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
  if (image->bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  {
    Gdiplus::Graphics graphics(image->bitmap.get());
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // The explicit size keeps the copy pixel for pixel; without it GDI+ would scale by the
    // resolution stored in the file.
    if (graphics.DrawImage(decoded.get(), 0, 0, width, height) != Gdiplus::Ok) return nullptr;
  }
  image->width = width;
  image->height = height;
  return image;
}

std::unique_ptr<CImageData> LoadSkinImage(const std::wstring& file, int scale) {
  for (const CImageVariant& variant : ImageVariantsForScale(file, scale)) {
    std::string bytes;
    // An unreadable or undecodable variant is not an error yet; the next one is tried.
    if (!ReadCurrentSkinFile(variant.file, bytes)) continue;
    std::unique_ptr<CImageData> image = DecodeImage(bytes);
    if (!image) continue;
    image->file = variant.file;
    // Reset below when the file is smaller than its factor: width 2 with factor 3 would make
    // PlainWidth 0.
    image->factor = variant.factor;
    // A variant whose size is not a whole multiple still draws into the
    // plain image's box; its factor only maps pixels.
    if (image->width < variant.factor || image->height < variant.factor) image->factor = 1;
    return image;
  }
  return nullptr;
}

}  // namespace Toolkit
