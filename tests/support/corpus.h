// The corpus of archives written by others (tests/corpus): each archive with
// its reference tool, what that tool makes of it, and what the suite must
// make of it (corpus.tsv). make_archive_fixtures.py extracts each with its
// reference tool into the fixture folder's "corpus" folder.
#pragma once

#include <string>
#include <vector>

struct CorpusRecord {
  std::wstring archive;          // relative to tests/corpus, '/'-separated
  std::wstring referenceTool;    // "7zz" or "zipfile"
  std::wstring referenceResult;  // "tree" or "refused"
  // The suite's result: the reference's tree (refusal empty), the same but
  // for last-write times (timesDiffer), or the cause it logs for its refusal.
  bool timesDiffer = false;
  std::wstring refusal;
};

// Every record whose archive starts with prefix ("zip/", "7z/").
std::vector<CorpusRecord> ReadCorpus(const std::wstring& prefix);

// Full Windows path of a corpus archive.
std::wstring CorpusArchive(const CorpusRecord& record);

// The tree its reference tool extracted.
std::wstring CorpusReferenceTree(const CorpusRecord& record);

// The differences CompareTrees finds between the reference tree and actual
// that the record does not allow.
std::vector<std::wstring> CompareWithReference(const CorpusRecord& record,
                                               const std::wstring& actual);
