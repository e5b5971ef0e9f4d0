// A layout file read into a small element tree with XmlLite. XmlLite has no
// import library in MinGW: "xmllite.dll" is loaded at run time.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Toolkit {

struct CXmlElement {
  std::wstring name;
  std::vector<std::pair<std::wstring, std::wstring>> attributes;
  std::vector<CXmlElement> children;

  // The attribute's value, or null when the element has none of that name.
  const std::wstring* Find(const std::wstring& attribute) const;
};

// Parses the bytes of an XML document (any encoding XmlLite detects; DTDs are
// refused). On failure returns false with a description in `error`.
bool ParseXmlDocument(const std::string& bytes, CXmlElement& root, std::wstring& error);

}  // namespace Toolkit
