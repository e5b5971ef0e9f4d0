/*
 * Stands between the inline classes of the GDI+ header and gdiplus.dll, so that the program links
 * without the import library. One macro list is expanded three times, into an index, a name table
 * and a set of forwarding functions, so the three keep the same order and cannot drift apart.
 * LoadGdiplusLibrary looks up each name and then fills the shared g_addresses table. A forwarder
 * reads its own slot in that table and either calls the address there or returns a fixed "not
 * available" answer. The load therefore has to succeed before GdiplusStartup is called, or that
 * call too is answered here without reaching the library.
 */
#include "gdiplus_library.h"

#include <atomic>

#include "gdiplus_headers.h"
#include "log_sink.h"
#include "system_library.h"

// The flat GDI+ functions the toolkit calls (the C++ classes of <gdiplus.h>
// call them inline): result, name, parameters, arguments. Each is defined
// below against the header's own declaration, so the compiler checks every
// entry; a function the toolkit starts to use is added here, or the link fails.
#define TAVIK_GDIPLUS_FUNCTIONS(X)                                                                \
  X(GpStatus, GdipAddPathArc, (GpPath* a, REAL b, REAL c, REAL d, REAL e, REAL f, REAL g),        \
    (a, b, c, d, e, f, g))                                                                        \
  X(GpStatus, GdipAddPathRectangle, (GpPath* a, REAL b, REAL c, REAL d, REAL e), (a, b, c, d, e)) \
  X(void*, GdipAlloc, (size_t a), (a))                                                            \
  X(GpStatus, GdipCloneBitmapAreaI,                                                               \
    (INT a, INT b, INT c, INT d, PixelFormat e, GpBitmap* f, GpBitmap** g),                       \
    (a, b, c, d, e, f, g))                                                                        \
  X(GpStatus, GdipCloneBrush, (GpBrush* a, GpBrush** b), (a, b))                                  \
  X(GpStatus, GdipCloneFontFamily, (GpFontFamily* a, GpFontFamily** b), (a, b))                   \
  X(GpStatus, GdipCloneImage, (GpImage* a, GpImage** b), (a, b))                                  \
  X(GpStatus, GdipCloneStringFormat, (const GpStringFormat* a, GpStringFormat** b), (a, b))       \
  X(GpStatus, GdipClosePathFigure, (GpPath* a), (a))                                              \
  X(GpStatus, GdipCreateBitmapFromScan0,                                                          \
    (INT a, INT b, INT c, PixelFormat d, BYTE* e, GpBitmap** f), (a, b, c, d, e, f))              \
  X(GpStatus, GdipCreateBitmapFromStream, (IStream* a, GpBitmap** b), (a, b))                     \
  X(GpStatus, GdipCreateFont, (const GpFontFamily* a, REAL b, INT c, Unit d, GpFont** e),         \
    (a, b, c, d, e))                                                                              \
  X(GpStatus, GdipCreateFontFamilyFromName,                                                       \
    (const WCHAR* a, GpFontCollection* b, GpFontFamily** c), (a, b, c))                           \
  X(GpStatus, GdipCreateImageAttributes, (GpImageAttributes** a), (a))                            \
  X(GpStatus, GdipCreateLineBrushFromRect,                                                        \
    (const GpRectF* a, ARGB b, ARGB c, LinearGradientMode d, GpWrapMode e, GpLineGradient** f),   \
    (a, b, c, d, e, f))                                                                           \
  X(GpStatus, GdipCreatePath, (GpFillMode a, GpPath** b), (a, b))                                 \
  X(GpStatus, GdipCreateRegion, (GpRegion** a), (a))                                              \
  X(GpStatus, GdipCreateSolidFill, (ARGB a, GpSolidFill** b), (a, b))                             \
  X(GpStatus, GdipCreateStringFormat, (INT a, LANGID b, GpStringFormat** c), (a, b, c))           \
  X(GpStatus, GdipDeleteBrush, (GpBrush* a), (a))                                                 \
  X(GpStatus, GdipDeleteFont, (GpFont* a), (a))                                                   \
  X(GpStatus, GdipDeleteFontFamily, (GpFontFamily* a), (a))                                       \
  X(GpStatus, GdipDeleteGraphics, (GpGraphics* a), (a))                                           \
  X(GpStatus, GdipDeletePath, (GpPath* a), (a))                                                   \
  X(GpStatus, GdipDeleteRegion, (GpRegion* a), (a))                                               \
  X(GpStatus, GdipDeleteStringFormat, (GpStringFormat* a), (a))                                   \
  X(GpStatus, GdipDisposeImage, (GpImage* a), (a))                                                \
  X(GpStatus, GdipDisposeImageAttributes, (GpImageAttributes* a), (a))                            \
  X(GpStatus, GdipDrawImageRectI, (GpGraphics* a, GpImage* b, INT c, INT d, INT e, INT f),        \
    (a, b, c, d, e, f))                                                                           \
  X(GpStatus, GdipDrawImageRectRect,                                                              \
    (GpGraphics* a, GpImage* b, REAL c, REAL d, REAL e, REAL f, REAL g, REAL h, REAL i, REAL j,   \
     GpUnit k, const GpImageAttributes* l, DrawImageAbort m, VOID* n),                            \
    (a, b, c, d, e, f, g, h, i, j, k, l, m, n))                                                   \
  X(GpStatus, GdipDrawString,                                                                     \
    (GpGraphics* a, const WCHAR* b, INT c, const GpFont* d, const RectF* e,                       \
     const GpStringFormat* f, const GpBrush* g),                                                  \
    (a, b, c, d, e, f, g))                                                                        \
  X(GpStatus, GdipFillPath, (GpGraphics* a, GpBrush* b, GpPath* c), (a, b, c))                    \
  X(GpStatus, GdipFillRectangle, (GpGraphics* a, GpBrush* b, REAL c, REAL d, REAL e, REAL f),     \
    (a, b, c, d, e, f))                                                                           \
  X(GpStatus, GdipFillRectangleI, (GpGraphics* a, GpBrush* b, INT c, INT d, INT e, INT f),        \
    (a, b, c, d, e, f))                                                                           \
  X(GpStatus, GdipFlush, (GpGraphics* a, GpFlushIntention b), (a, b))                             \
  X(void, GdipFree, (VOID* a), (a))                                                               \
  X(GpStatus, GdipGetClip, (GpGraphics* a, GpRegion* b), (a, b))                                  \
  X(GpStatus, GdipGetFamilyName, (const GpFontFamily* a, WCHAR b[LF_FACESIZE], LANGID c),         \
    (a, b, c))                                                                                    \
  X(GpStatus, GdipGetFontCollectionFamilyCount, (GpFontCollection* a, INT* b), (a, b))            \
  X(GpStatus, GdipGetFontCollectionFamilyList,                                                    \
    (GpFontCollection* a, INT b, GpFontFamily** c, INT* d), (a, b, c, d))                         \
  X(GpStatus, GdipGetFontHeight, (const GpFont* a, const GpGraphics* b, REAL* c), (a, b, c))      \
  X(GpStatus, GdipGetGenericFontFamilySansSerif, (GpFontFamily** a), (a))                         \
  X(GpStatus, GdipGetImageGraphicsContext, (GpImage* a, GpGraphics** b), (a, b))                  \
  X(GpStatus, GdipGetImageHeight, (GpImage* a, UINT* b), (a, b))                                  \
  X(GpStatus, GdipGetImageWidth, (GpImage* a, UINT* b), (a, b))                                   \
  X(GpStatus, GdipGetSmoothingMode, (GpGraphics* a, SmoothingMode* b), (a, b))                    \
  X(GpStatus, GdipGetStringFormatFlags, (const GpStringFormat* a, INT* b), (a, b))                \
  X(GpStatus, GdipMeasureString,                                                                  \
    (GpGraphics* a, const WCHAR* b, INT c, const GpFont* d, const RectF* e,                       \
     const GpStringFormat* f, RectF* g, INT* h, INT* i),                                          \
    (a, b, c, d, e, f, g, h, i))                                                                  \
  X(GpStatus, GdipNewInstalledFontCollection, (GpFontCollection** a), (a))                        \
  X(GpStatus, GdipSetClipRectI, (GpGraphics* a, INT b, INT c, INT d, INT e, CombineMode f),       \
    (a, b, c, d, e, f))                                                                           \
  X(GpStatus, GdipSetClipRegion, (GpGraphics* a, GpRegion* b, CombineMode c), (a, b, c))          \
  X(GpStatus, GdipSetCompositingMode, (GpGraphics* a, CompositingMode b), (a, b))                 \
  X(GpStatus, GdipSetImageAttributesWrapMode, (GpImageAttributes* a, WrapMode b, ARGB c, BOOL d), \
    (a, b, c, d))                                                                                 \
  X(GpStatus, GdipSetInterpolationMode, (GpGraphics* a, InterpolationMode b), (a, b))             \
  X(GpStatus, GdipSetPathFillMode, (GpPath* a, GpFillMode b), (a, b))                             \
  X(GpStatus, GdipSetPixelOffsetMode, (GpGraphics* a, PixelOffsetMode b), (a, b))                 \
  X(GpStatus, GdipSetSmoothingMode, (GpGraphics* a, SmoothingMode b), (a, b))                     \
  X(GpStatus, GdipSetStringFormatAlign, (GpStringFormat* a, StringAlignment b), (a, b))           \
  X(GpStatus, GdipSetStringFormatFlags, (GpStringFormat* a, INT b), (a, b))                       \
  X(GpStatus, GdipSetStringFormatLineAlign, (GpStringFormat* a, StringAlignment b), (a, b))       \
  X(GpStatus, GdipSetStringFormatTrimming, (GpStringFormat* a, StringTrimming b), (a, b))         \
  X(GpStatus, GdipSetTextRenderingHint, (GpGraphics* a, TextRenderingHint b), (a, b))             \
  X(GpStatus, GdipStringFormatGetGenericTypographic, (GpStringFormat** a), (a))                   \
  X(void, GdiplusShutdown, (ULONG_PTR a), (a))                                                    \
  X(GpStatus, GdiplusStartup,                                                                     \
    (ULONG_PTR* a, const GdiplusStartupInput* b, GdiplusStartupOutput* c), (a, b, c))

namespace {

// Gives each entry of the list its slot in the tables, counted from 0 in list order:
// GdipAddPathArc is 0, GdipAddPathRectangle 1, GdipAlloc 2. The last enumerator follows the final
// entry, so its value is the number of entries and grows by itself when a line is added to the
// list.
enum GdiplusFunction : size_t {
#define TAVIK_GDIPLUS_INDEX(result, name, parameters, arguments) kIndexOf_##name,
  TAVIK_GDIPLUS_FUNCTIONS(TAVIK_GDIPLUS_INDEX)
#undef TAVIK_GDIPLUS_INDEX
  kGdiplusFunctionCount
};

// Each name is the entry's own spelling turned into a string, which is also the name
// GetProcAddress looks for. Index i here and index i in g_addresses mean the same function; slot 2
// holds "GdipAlloc" and later its address. The strings are narrow because GetProcAddress takes no
// wide names.
constexpr const char* kGdiplusFunctionNames[] = {
#define TAVIK_GDIPLUS_NAME(result, name, parameters, arguments) #name,
    TAVIK_GDIPLUS_FUNCTIONS(TAVIK_GDIPLUS_NAME)
#undef TAVIK_GDIPLUS_NAME
};

// Addresses in gdiplus.dll; all null until every one was found.
std::atomic<void*> g_addresses[kGdiplusFunctionCount];

// What a function answers while GDI+ is not loaded.
template <typename Result>
Result Unavailable();
// The primary template has no body, so a list entry with a result type other than the three
// specialised here fails to link until it gets a specialisation of its own.
template <>
Gdiplus::GpStatus Unavailable<Gdiplus::GpStatus>() {
  // An ordinary GDI+ status, so the header's classes store it as their last status and callers
  // that check GetLastStatus see a failure in the usual way.
  return Gdiplus::GdiplusNotInitialized;
}
// Serves GdipAlloc, the one entry that returns a pointer. Null is the answer of a failed
// allocation.
template <>
void* Unavailable<void*>() {
  return nullptr;
}
// Serves GdipFree and GdiplusShutdown, which have no way to report a failure, so the call simply
// has no effect.
template <>
void Unavailable<void>() {}

}  // namespace

// The C++ classes' own data, which the import library would otherwise bring.
extern "C" {
// C linkage keeps the names of these two variables unmangled, so that they match the symbols the
// header's classes refer to. They must be defined exactly once in the program; a second
// definition, for instance from the import library, would clash with these.
void* _GdipFontFamilyCachedGenericSansSerif = nullptr;
void* _GdipStringFormatCachedGenericTypographic = nullptr;
}

namespace Gdiplus {
namespace DllExports {

// Defines the exported function under its real name. For GdipDeleteFont(GpFont* a) it reads the
// slot kIndexOf_GdipDeleteFont, casts the address to a pointer with the same result and
// parameters, and calls it with (a). WINGDIPAPI has to be in the cast as well as in the
// definition: with another calling convention, 32-bit code would leave the stack unbalanced after
// the call. The acquire load pairs with the release store in LoadGdiplusLibrary. The same body
// serves void entries, since C++ lets a void function return a void expression.
#define TAVIK_GDIPLUS_FORWARD(result, name, parameters, arguments)                      \
  extern "C" result WINGDIPAPI name parameters {                                        \
    using Function = result(WINGDIPAPI*) parameters;                                    \
    void* const address = g_addresses[kIndexOf_##name].load(std::memory_order_acquire); \
    if (address == nullptr) return Unavailable<result>();                               \
    return reinterpret_cast<Function>(address) arguments;                               \
  }
// Expanded inside Gdiplus::DllExports because the list writes types such as GpPath and REAL
// without a namespace, and they are found only from within Gdiplus.
TAVIK_GDIPLUS_FUNCTIONS(TAVIK_GDIPLUS_FORWARD)
#undef TAVIK_GDIPLUS_FORWARD

}  // namespace DllExports
}  // namespace Gdiplus

namespace Toolkit {

// Works in two passes: the first collects all addresses in a local array, the second publishes
// them. A failure in the first pass thus leaves g_addresses untouched, and the forwarders keep
// giving their "not available" answers instead of a mix of working and dead functions.
bool LoadGdiplusLibrary() {
  // The module handle is not released on success, because g_addresses keeps plain pointers into
  // the library and these would dangle once it was unloaded.
  const HMODULE module = LoadSystemLibrary(L"gdiplus.dll");
  if (module == nullptr) {
    // GetLastError is evaluated as an argument, before ToolkitLog runs and can change the thread's
    // error code.
    ToolkitLog(LogLevel::Error,
               L"GDI+ is not available: gdiplus.dll could not be loaded (error %lu)",
               ::GetLastError());
    return false;
  }
  // Sized by the same count as the name table and g_addresses, so one index is valid in all three.
  void* found[kGdiplusFunctionCount] = {};
  for (size_t i = 0; i < kGdiplusFunctionCount; ++i) {
    found[i] = reinterpret_cast<void*>(::GetProcAddress(module, kGdiplusFunctionNames[i]));
    // The first name that is missing ends the search, so the log shows one name even when several
    // are absent. The format is %hs because the name is a narrow string inside a wide message.
    if (found[i] == nullptr) {
      ToolkitLog(LogLevel::Error, L"GDI+ is not available: gdiplus.dll has no %hs",
                 kGdiplusFunctionNames[i]);
      return false;
    }
  }
  // Reached only when each slot of found is filled. The slots are stored one after another, so a
  // thread must wait for the true result, and not for one working function, before it relies on
  // the whole set.
  for (size_t i = 0; i < kGdiplusFunctionCount; ++i) {
    // A forwarder that sees this address through its acquire load also sees what this thread did
    // before the store, including the loading of the library.
    g_addresses[i].store(found[i], std::memory_order_release);
  }
  return true;
}

}  // namespace Toolkit
