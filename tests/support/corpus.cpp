/*
 * Turns corpus.tsv into records and uses them to decide which tree differences count. A record's
 * archive path leads both to the archive in the corpus folder and to its reference tree among the
 * fixtures.
 */
#include "corpus.h"

#include <sstream>

#include "archive_fixtures.h"
#include "base/string_util.h"
#include "scoped_temp_dir.h"

#ifndef TAVIK_CORPUS_DIR
#error "TAVIK_CORPUS_DIR names tests/corpus"
#endif

std::vector<CorpusRecord> ReadCorpus(const std::wstring& prefix) {
  std::istringstream lines(ReadWholeFile(std::wstring(TAVIK_CORPUS_DIR) + L"\\corpus.tsv"));
  std::vector<CorpusRecord> records;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::wstring> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) {
      fields.push_back(Utils::Utf8ToWide(field));
    }
    if (fields.size() != 4 || fields[0].compare(0, prefix.size(), prefix) != 0) continue;
    const std::wstring refused = L"refused: ";
    // A last column of "files" sets timesDiffer, "refused: bad header" leaves "bad header" as the
    // refusal, and other text sets neither.
    CorpusRecord record{fields[0], fields[1], fields[2], fields[3] == L"files", L""};
    if (fields[3].compare(0, refused.size(), refused) == 0) {
      record.refusal = fields[3].substr(refused.size());
    }
    records.push_back(record);
  }
  return records;
}

// The Windows file functions take '/' as a separator too.
std::wstring CorpusArchive(const CorpusRecord& record) {
  return std::wstring(TAVIK_CORPUS_DIR) + L"/" + record.archive;
}

std::wstring CorpusReferenceTree(const CorpusRecord& record) {
  return ArchiveFixture(L"corpus/" + record.archive);
}

std::vector<std::wstring> CompareWithReference(const CorpusRecord& record,
                                               const std::wstring& actual) {
  std::vector<std::wstring> differences;
  // Must stay the same as the wording CompareTrees uses, since differences are recognised by the
  // start of their text.
  const std::wstring times = L"last-write time differs: ";
  for (const std::wstring& line : CompareTrees(CorpusReferenceTree(record), actual)) {
    if (!(record.timesDiffer && line.compare(0, times.size(), times) == 0)) {
      differences.push_back(line);
    }
  }
  return differences;
}
