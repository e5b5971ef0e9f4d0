// A small coverage-guided fuzzer for the parsers that only run on Windows,
// run under Wine:
//
//   wine_fuzz.exe <target> <runs> <random seed> <findings folder> <input folder>...
//
// Every file of the input folders runs first; then <runs> mutations of the
// inputs that found new edges (byte flips, insertions, deletions, copies of
// chunks, splices) run in order. The program is built with undefined-behaviour
// checks that trap and with the C++ library's assertions, so a fault ends it;
// the input that caused it is then written to the findings folder. The same
// arguments give the same runs. A run that takes more than 10 s is a finding
// too. Exit code 0 means no finding.
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "coverage.h"
#include "shell/shortcut_file.h"
#include "wine_targets.h"

namespace WineFuzz {
namespace {

constexpr size_t kMaxInputSize = 64 * 1024;

std::filesystem::path g_findings;
const Target* g_target = nullptr;
const std::vector<uint8_t>* g_current = nullptr;

void SaveCurrentInput(const char* kind) {
  if (g_current == nullptr) return;
  std::error_code error;
  std::filesystem::create_directories(g_findings, error);
  const std::filesystem::path path =
      g_findings / (std::string(g_target->name) + "-" + kind + "-" +
                    std::to_string(std::hash<std::string>()(
                        std::string(g_current->begin(), g_current->end()))));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(g_current->data()),
             static_cast<std::streamsize>(g_current->size()));
  std::fprintf(stderr, "wine_fuzz: %s finding (%s), input saved to %s\n", g_target->name, kind,
               path.u8string().c_str());
  std::fflush(stderr);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  // The module the fault is in tells our code from the system's.
  HMODULE module = nullptr;
  wchar_t moduleName[MAX_PATH] = L"?";
  if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(exception->ExceptionRecord->ExceptionAddress),
                           &module)) {
    ::GetModuleFileNameW(module, moduleName, MAX_PATH);
  }
  std::fprintf(stderr, "wine_fuzz: exception 0x%08lx in %ls\n",
               static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode), moduleName);
  SaveCurrentInput("crash");
  ::ExitProcess(2);
}

void OnAbort(int) {
  SaveCurrentInput("abort");
  ::ExitProcess(3);
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() > kMaxInputSize) bytes.resize(kMaxInputSize);
  return bytes;
}

// Tokens of the formats the targets read, inserted whole by the mutator.
const char* const kTokens[] = {"<",       ">",     "</",  "/>",   "=\"",       "\"",  "&#x",
                               "<!--",    "-->",   "<?xml version=\"1.0\"?>", "]]>", "<![CDATA[",
                               "#FF",     "0,0,",  "true", "\xEF\xBB\xBF", "\xFF\xFE", "L\0\0\0"};

class Mutator {
 public:
  explicit Mutator(unsigned seed) : m_random(seed) {}

  size_t Below(size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(m_random);
  }

  std::vector<uint8_t> Mutate(std::vector<uint8_t> input, const std::vector<uint8_t>& other) {
    const size_t steps = 1 + Below(4);
    for (size_t step = 0; step < steps; ++step) {
      const size_t at = Below(input.size() + 1);
      switch (Below(7)) {
        case 0:
          if (!input.empty()) input[Below(input.size())] ^= static_cast<uint8_t>(1u << Below(8));
          break;
        case 1:
          if (!input.empty()) input[Below(input.size())] = static_cast<uint8_t>(Below(256));
          break;
        case 2:
          input.insert(input.begin() + at, static_cast<uint8_t>(Below(256)));
          break;
        case 3:
          if (at < input.size()) {
            const size_t count = 1 + Below(std::min<size_t>(input.size() - at, 16));
            input.erase(input.begin() + at, input.begin() + at + count);
          }
          break;
        case 4: {  // a chunk of the input copied elsewhere in it
          if (input.empty()) break;
          const size_t from = Below(input.size());
          const size_t count = 1 + Below(std::min<size_t>(input.size() - from, 64));
          const std::vector<uint8_t> chunk(input.begin() + from, input.begin() + from + count);
          input.insert(input.begin() + at, chunk.begin(), chunk.end());
          break;
        }
        case 5: {
          const char* token = kTokens[Below(std::size(kTokens))];
          const size_t length = token[0] == 'L' ? 4 : std::strlen(token);
          input.insert(input.begin() + at, token, token + length);
          break;
        }
        default: {  // the other input's tail after a prefix of this one
          if (other.empty()) break;
          const size_t from = Below(other.size());
          input.resize(at);
          input.insert(input.end(), other.begin() + from, other.end());
          break;
        }
      }
    }
    if (input.size() > kMaxInputSize) input.resize(kMaxInputSize);
    return input;
  }

 private:
  std::mt19937 m_random;
};

// The current input is also kept in a file mapped into memory, "<target>-last"
// in the findings folder, which survives any end of the process: a system
// library that ends it without a trace (Wine's own assertions do) still leaves
// the input behind. A run that ends normally removes the file.
struct LastInput {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  unsigned char* view = nullptr;
  std::wstring path;
};
LastInput g_last;

void OpenLastInput() {
  std::error_code error;
  std::filesystem::create_directories(g_findings, error);
  g_last.path = (g_findings / (std::string(g_target->name) + "-last")).wstring();
  g_last.file = ::CreateFileW(g_last.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (g_last.file == INVALID_HANDLE_VALUE) return;
  g_last.mapping = ::CreateFileMappingW(g_last.file, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(kMaxInputSize + 8), nullptr);
  if (g_last.mapping != nullptr) {
    g_last.view = static_cast<unsigned char*>(::MapViewOfFile(g_last.mapping, FILE_MAP_WRITE, 0, 0, 0));
  }
}

// The file holds the input's size (8 bytes, little-endian) and its bytes.
void KeepLastInput(const std::vector<uint8_t>& input) {
  if (g_last.view == nullptr) return;
  const uint64_t size = input.size();
  std::memcpy(g_last.view, &size, sizeof(size));
  std::memcpy(g_last.view + 8, input.data(), input.size());
}

void CloseLastInput() {
  if (g_last.view != nullptr) ::UnmapViewOfFile(g_last.view);
  if (g_last.mapping != nullptr) ::CloseHandle(g_last.mapping);
  if (g_last.file != INVALID_HANDLE_VALUE) ::CloseHandle(g_last.file);
  if (!g_last.path.empty()) ::DeleteFileW(g_last.path.c_str());
}

// When the current run started (GetTickCount64 + 1), 0 between runs.
std::atomic<ULONGLONG> g_runStart{0};
constexpr ULONGLONG kHangMs = 10000;

// Runs the target on input; true when it reached edges not seen before.
bool Run(const std::vector<uint8_t>& input) {
  g_current = &input;
  KeepLastInput(input);
  ResetRunCoverage();
  g_runStart = ::GetTickCount64() + 1;
  g_target->run(input.data(), input.size());
  g_runStart = 0;
  g_current = nullptr;
  return MergeRunCoverage() > 0;
}

// A run that takes longer than kHangMs is a finding: its input is saved and
// the process ends.
DWORD WINAPI Watchdog(void*) {
  for (;;) {
    ::Sleep(500);
    const ULONGLONG start = g_runStart;
    const ULONGLONG now = ::GetTickCount64() + 1;
    if (start != 0 && now > start && now - start > kHangMs) {
      std::fprintf(stderr, "wine_fuzz: a run took more than %lu ms\n",
                   static_cast<unsigned long>(kHangMs));
      SaveCurrentInput("hang");
      ::ExitProcess(5);
    }
  }
}

}  // namespace

[[noreturn]] void PropertyFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "wine_fuzz: property failed: %s (%s:%d)\n", condition, file, line);
  SaveCurrentInput("property");
  ::ExitProcess(4);
}

}  // namespace WineFuzz

int wmain(int argc, wchar_t** argv) {
  using namespace WineFuzz;
  // "--make-shortcut <path>": a seed for the shortcut target, written by the
  // shell's link object.
  if (argc == 3 && std::wstring(argv[1]) == L"--make-shortcut") {
    return Utils::CreateShortcut(L"C:\\Program Files\\Qorvane\\Qorvane3.0.exe", L"--from=desktop",
                                 argv[2], L"C:\\Program Files\\Qorvane\\app.ico",
                                 L"Qorvane.Desktop")
               ? 0
               : 1;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: wine_fuzz <target> <runs> <seed> <findings> <inputs>...\n");
    return 64;
  }
  for (size_t i = 0; i < kTargetCount; ++i) {
    if (std::filesystem::path(argv[1]) == kTargets[i].name) g_target = &kTargets[i];
  }
  if (g_target == nullptr) {
    std::fprintf(stderr, "wine_fuzz: no target %ls\n", argv[1]);
    return 64;
  }
  const unsigned long runs = std::wcstoul(argv[2], nullptr, 10);
  Mutator mutator(static_cast<unsigned>(std::wcstoul(argv[3], nullptr, 10)));
  g_findings = argv[4];
  // WINE_FUZZ_BACKTRACE=1 leaves a crash to Wine, which prints its backtrace.
  if (::GetEnvironmentVariableW(L"WINE_FUZZ_BACKTRACE", nullptr, 0) == 0) {
    ::SetUnhandledExceptionFilter(&OnCrash);
  }
  std::signal(SIGABRT, &OnAbort);
  ::CloseHandle(::CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr));
  OpenLastInput();
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  std::vector<std::vector<uint8_t>> pool;
  for (int i = 5; i < argc; ++i) {
    std::error_code error;
    if (!std::filesystem::is_directory(argv[i], error)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::vector<uint8_t> input = ReadAll(file);
      Run(input);
      pool.push_back(std::move(input));
    }
  }
  if (pool.empty()) pool.emplace_back();
  const size_t replayed = pool.size();

  const DWORD start = ::GetTickCount();
  for (unsigned long run = 0; run < runs; ++run) {
    const std::vector<uint8_t>& base = pool[mutator.Below(pool.size())];
    const std::vector<uint8_t>& other = pool[mutator.Below(pool.size())];
    std::vector<uint8_t> input = mutator.Mutate(base, other);
    if (Run(input)) pool.push_back(std::move(input));
  }
  const double seconds = (::GetTickCount() - start) / 1000.0;
  std::printf("wine_fuzz: %s: %zu inputs replayed, %lu runs in %.1f s (%.0f per second), "
              "%zu inputs kept, %zu edges\n",
              g_target->name, replayed, runs, seconds, seconds > 0 ? runs / seconds : 0.0,
              pool.size(), SeenCoverage());
  ::CoUninitialize();
  CloseLastInput();
  return 0;
}
