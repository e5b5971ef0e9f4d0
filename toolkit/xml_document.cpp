#include "xml_document.h"

#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include "base/format.h"
#include "base/unique_resource.h"
#include "system_library.h"

namespace Toolkit {

namespace {

using CreateXmlReaderFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateXmlReaderFn XmlReaderFactory() {
  static const CreateXmlReaderFn factory = [] {
    const HMODULE module = LoadSystemLibrary(L"xmllite.dll");
    return GetProcedure<CreateXmlReaderFn>(module, "CreateXmlReader");
  }();
  return factory;
}

HRESULT ReadAttributes(IXmlReader* reader, CXmlElement& element) {
  HRESULT hr = reader->MoveToFirstAttribute();
  while (hr == S_OK) {
    const wchar_t* name = nullptr;
    const wchar_t* value = nullptr;
    UINT nameLength = 0;
    UINT valueLength = 0;
    if (FAILED(hr = reader->GetLocalName(&name, &nameLength))) return hr;
    if (FAILED(hr = reader->GetValue(&value, &valueLength))) return hr;
    // Wine's reader accepts "prefix:" and reports an empty local name; such an
    // attribute can never be looked up, so it is left out.
    if (nameLength > 0) {
      element.attributes.emplace_back(std::wstring(name, nameLength),
                                      std::wstring(value, valueLength));
    }
    hr = reader->MoveToNextAttribute();
  }
  if (FAILED(hr)) return hr;
  return reader->MoveToElement();
}

}  // namespace

const std::wstring* CXmlElement::Find(const std::wstring& attribute) const {
  for (const auto& entry : attributes) {
    if (entry.first == attribute) return &entry.second;
  }
  return nullptr;
}

bool ParseXmlDocument(const std::string& bytes, CXmlElement& root, std::wstring& error) {
  const CreateXmlReaderFn factory = XmlReaderFactory();
  if (!factory) {
    error = Utils::FormatString(L"xmllite.dll cannot be loaded, error=%d",
                                static_cast<int>(::GetLastError()));
    return false;
  }
  Utils::ComPtr<IStream> stream;
  *stream.put() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<UINT>(bytes.size()));
  Utils::ComPtr<IXmlReader> reader;
  HRESULT hr = stream ? factory(__uuidof(IXmlReader), reader.put_void(), nullptr) : E_OUTOFMEMORY;
  if (SUCCEEDED(hr))
    hr = reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  if (SUCCEEDED(hr)) hr = reader->SetInput(stream.get());
  if (FAILED(hr)) {
    error =
        Utils::FormatString(L"the XML reader cannot start, hr=0x%08x", static_cast<unsigned>(hr));
    return false;
  }

  // Open elements from the document element down; the document element itself
  // is written into `root`.
  std::vector<CXmlElement*> open;
  bool haveRoot = false;
  XmlNodeType type = XmlNodeType_None;
  // Every node the reader reports takes at least one byte of the document, so
  // a reader that reports more has stopped advancing (Wine's XmlLite does so
  // after a null character); that ends the parse as an error.
  size_t readsLeft = bytes.size() + 1;
  while ((hr = reader->Read(&type)) == S_OK) {
    if (readsLeft-- == 0) {
      hr = E_FAIL;
      break;
    }
    if (type == XmlNodeType_Element) {
      const wchar_t* name = nullptr;
      UINT nameLength = 0;
      if (FAILED(hr = reader->GetLocalName(&name, &nameLength))) break;
      const bool empty = reader->IsEmptyElement() != FALSE;
      CXmlElement* element = nullptr;
      if (open.empty()) {
        if (haveRoot) {
          hr = E_FAIL;
          break;
        }
        haveRoot = true;
        root = CXmlElement();
        element = &root;
      } else {
        open.back()->children.emplace_back();
        element = &open.back()->children.back();
      }
      element->name.assign(name, nameLength);
      if (FAILED(hr = ReadAttributes(reader.get(), *element))) break;
      if (!empty) open.push_back(element);
    } else if (type == XmlNodeType_EndElement) {
      if (!open.empty()) open.pop_back();
    }
  }
  if (FAILED(hr)) {
    UINT line = 0;
    UINT column = 0;
    reader->GetLineNumber(&line);
    reader->GetLinePosition(&column);
    error = Utils::FormatString(L"XML error 0x%08x at line %u, column %u",
                                static_cast<unsigned>(hr), line, column);
    return false;
  }
  if (!haveRoot || !open.empty()) {
    error = L"the document has no complete root element";
    return false;
  }
  return true;
}

}  // namespace Toolkit
