/*
 * Extracts a 7z archive in fixed stages: check the arguments, open the file, read its database,
 * plan the items, then run the plan in parallel. Each stage starts only if the one before
 * succeeded, and a failure reaches the caller both as a report with progress -1 and as the return
 * value. Un7zFile wraps this for callers that want wide text and a plain yes or no.
 */
#include "extraction/payload_7z.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "base/string_util.h"
#include "extraction/system_error_text.h"
#include "extraction/sz_archive_file.h"
#include "extraction/sz_extraction_plan.h"
#include "extraction/sz_parallel_extraction.h"

namespace {

// The result of a refused argument.
constexpr int kParameterError = 1;

// The output root is held in a buffer of this many characters.
constexpr size_t kDestinationLimit = 1000;

class CReporter {
 public:
  CReporter(Extract7zReport report, void* context) : m_report(report), m_context(context) {}
  // A null report is dropped here, so the callers need no test of their own.
  void operator()(int progress, const std::string& text) const {
    if (m_report) m_report(progress, text.c_str(), m_context);
  }

 private:
  Extract7zReport m_report;
  void* m_context;
};

void ReportResult(const CReporter& report, SRes result, DWORD readError, int progressTo) {
  switch (result) {
    case SZ_OK: report(progressTo, "Everything is Ok"); break;
    case SZ_ERROR_MEM: report(-1, "cannot allocate memory"); break;
    case SZ_ERROR_CRC: report(-1, "CRC error"); break;
    case SZ_ERROR_UNSUPPORTED: report(-1, "decoder doesn't support this archive"); break;
    case SZ_ERROR_READ: report(-1, SystemErrorText("Read Error", readError)); break;
    // Other results are reported as their bare number.
    default: report(-1, std::to_string(result)); break;
  }
}

// Plans and runs the extraction of an open archive, reporting each item as
// it completes; the result and the read error of a failure.
SzExtractionResult ExtractItems(const C7zArchive& archive, const std::wstring& destDir,
                                const CReporter& say, int progressFrom, int progressTo) {
  std::wstring root = destDir;
  std::replace(root.begin(), root.end(), L'\\', L'/');
  SzExtractionPlan plan;
  SzExtractionResult outcome;
  outcome.result = PlanExtraction(archive, root, plan, outcome.failureText);
  if (outcome.result != SZ_OK) return outcome;

  const long long count = static_cast<long long>(plan.items.size());
  // Wide arithmetic keeps span * reported from overflowing on archives with many items.
  const long long span = progressTo - progressFrom;
  long long reported = 0;
  return RunParallelExtraction(
      archive, archive.FileHandle(), plan, SzExtractionLimits(), [&](uint32_t item) {
        ++reported;
        // From 10 to 90 with 4 items, the first report gives 10 + 80 * 1 / 4 = 30. The last works
        // out at 90 and is lowered to 89, so that progressTo is left for the final "Everything is
        // Ok". The division is reached only when an item completes, so count is not 0 here.
        const int progress = static_cast<int>(progressFrom + span * reported / count);
        say((std::min)(progress, progressTo - 1), plan.items[item].reportText);
      });
}

}  // namespace

int Extract7z(const std::wstring& archivePath, const std::wstring& destDir, Extract7zReport report,
              int progressFrom, int progressTo, void* context) {
  return Extract7z(archivePath, destDir, report, progressFrom, progressTo, context, nullptr);
}

int Extract7z(const std::wstring& archivePath, const std::wstring& destDir, Extract7zReport report,
              int progressFrom, int progressTo, void* context, DWORD* systemError) {
  DWORD unused = 0;
  // From here on systemError can be written without a null test.
  if (systemError == nullptr) systemError = &unused;
  *systemError = 0;
  const CReporter say(report, context);
  if (progressFrom < 0 || progressFrom >= progressTo || progressTo > 100) {
    say(-1, "error parameter");
    return kParameterError;
  }
  // An empty destination would put the items at the root of the current
  // drive; a long one would not fit the output buffer.
  if (destDir.empty()) {
    say(-1, "error parameter, empty dest path");
    return kParameterError;
  }
  // 999 characters pass, 1000 are refused.
  if (destDir.size() >= kDestinationLimit) {
    say(-1, "error parameter, dest path has " + std::to_string(destDir.size()) +
                " characters, at most " + std::to_string(kDestinationLimit - 1) + " allowed");
    return kParameterError;
  }
  say(progressFrom, "extract start");

  SzExtractionResult outcome;
  {
    // The inner scope closes the archive before the final report is made.
    C7zArchive archive;
    if (const WRes opened = archive.OpenFile(archivePath); opened != 0) {
      *systemError = static_cast<DWORD>(opened);
      say(-1, SystemErrorText("cannot open input file", opened));
      // A system code is returned here, while later failures return an SRes. The two ranges
      // overlap: 2 is "file not found" here but SZ_ERROR_MEM below.
      return static_cast<int>(opened);
    }
    outcome.result = archive.OpenDatabase();
    if (outcome.result == SZ_OK) {
      try {
        outcome = ExtractItems(archive, destDir, say, progressFrom, progressTo);
      } catch (const std::bad_alloc&) {
        // When ExtractItems throws, outcome is not assigned and still holds the SZ_OK of
        // OpenDatabase, so the failure has to be set by hand.
        outcome.result = SZ_ERROR_MEM;
      }
    } else {
      outcome.systemError = static_cast<DWORD>(archive.ReadError());
    }
  }
  // A failure with its own text gives two reports with -1: this text, then the general one for the
  // result.
  if (!outcome.failureText.empty()) say(-1, outcome.failureText);
  const SRes result = outcome.result;
  ReportResult(say, result, outcome.systemError, progressTo);
  *systemError = result == SZ_OK ? 0 : outcome.systemError;
  return result;
}

namespace InstallUtils {

bool Un7zFile(const std::wstring& archivePath, const std::wstring& destDir,
              const ProgressCallback& callback, int progressFrom, int progressTo,
              unsigned long* systemError) {
  // The lambda captures nothing, which lets it convert to a plain function pointer; the callback
  // travels through context instead.
  const Extract7zReport forward = [](int progress, const char* text, void* context) {
    const ProgressCallback& target = *static_cast<const ProgressCallback*>(context);
    if (target) target(progress, Utils::Utf8ToWide(text));
  };
  DWORD error = 0;
  // The const_cast only fits the callback into a void pointer; forward casts it back to const. The
  // pointer is used only during this call, so the caller's reference is enough.
  const int result = Extract7z(archivePath, destDir, forward, progressFrom, progressTo,
                               const_cast<ProgressCallback*>(&callback), &error);
  if (systemError != nullptr) *systemError = error;
  return result == 0;
}

}  // namespace InstallUtils
