/*
 * Turns a layout file into a tree of controls. Create reads and parses the file, registers the
 * fonts while it looks for the first other child, builds that child recursively with CreateTree
 * and applies the window settings last. A file that cannot be read, parsed or given a root control
 * ends the build with an error text, while unknown attributes and unknown elements below the root
 * are only logged.
 */
#include "dialog_builder.h"

#include "button.h"
#include "container.h"
#include "label.h"
#include "log_sink.h"
#include "paint_manager.h"
#include "progress.h"
#include "xml_document.h"

namespace Toolkit {

namespace {

// Runs only once a root control exists, so a failed build leaves these settings alone. A dpi or
// scale that does not parse is passed over.
void ApplyWindowSettings(const CXmlElement& window, CPaintManagerUI& manager) {
  int number = 0;
  for (const auto& attribute : window.attributes) {
    const std::wstring key = AsciiLower(attribute.first);
    if (key == L"size") {
      const SIZE size = ParseSize(attribute.second);
      manager.SetInitSize(size.cx, size.cy);
    } else if (key == L"bktrans") {
      manager.SetLayered(ParseBool(attribute.second));
    } else if (key == L"dpi") {
      if (ParseInt(attribute.second, number)) manager.SetLayoutDPI(number);
    } else if (key == L"scale") {
      if (ParseInt(attribute.second, number)) manager.SetLayoutScale(number);
    }
  }
}

// Gathers the attributes first and registers the font once, so their order in the element does not
// matter. A font without a readable id gets id 0, and a size of 0 or below keeps the default of
// CFontSpec.
void AddFont(const CXmlElement& element, CPaintManagerUI& manager) {
  CFontSpec spec;
  int id = 0;
  bool isDefault = false;
  bool shared = false;
  int number = 0;
  for (const auto& attribute : element.attributes) {
    const std::wstring key = AsciiLower(attribute.first);
    if (key == L"id") {
      if (ParseInt(attribute.second, number)) id = number;
    } else if (key == L"name") {
      spec.face = attribute.second;
    } else if (key == L"size") {
      if (ParseInt(attribute.second, number) && number > 0) spec.size = number;
    } else if (key == L"bold") {
      spec.bold = ParseBool(attribute.second);
    } else if (key == L"default") {
      isDefault = ParseBool(attribute.second);
    } else if (key == L"shared") {
      shared = ParseBool(attribute.second);
    }
  }
  manager.AddFont(id, spec, isDefault, shared);
}

}  // namespace

// Matching ignores ASCII case: "Button" and "BUTTON" give the same class.
CControlUI* CreateBuiltInControl(const std::wstring& elementName) {
  const std::wstring name = AsciiLower(elementName);
  if (name == L"control") return new CControlUI();
  if (name == L"container") return new CContainerUI();
  if (name == L"verticallayout") return new CVerticalLayoutUI();
  if (name == L"horizontallayout") return new CHorizontalLayoutUI();
  if (name == L"label") return new CLabelUI();
  if (name == L"text") return new CTextUI();
  if (name == L"edit") return new CEditUI();
  if (name == L"button") return new CButtonUI();
  if (name == L"option") return new COptionUI();
  if (name == L"progress") return new CProgressUI();
  return nullptr;
}

CControlUI* CDialogBuilder::Create(const std::wstring& layoutFile, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, std::wstring& error) {
  std::string bytes;
  if (!CPaintManagerUI::ReadSkinFile(layoutFile, bytes)) {
    error = L"the layout '" + layoutFile + L"' cannot be read from " +
            CPaintManagerUI::DescribeSkinSource();
    return nullptr;
  }
  CXmlElement document;
  std::wstring parseError;
  if (!ParseXmlDocument(bytes, document, parseError)) {
    error = L"the layout '" + layoutFile + L"' cannot be parsed: " + parseError;
    return nullptr;
  }
  if (AsciiLower(document.name) != L"window") {
    error = L"the layout '" + layoutFile + L"' has no Window element at its root";
    return nullptr;
  }
  // Points into document, which outlives its use here. Fonts are picked up even when they stand
  // after the root element; further control elements beside the first are ignored.
  const CXmlElement* rootElement = nullptr;
  for (const CXmlElement& child : document.children) {
    if (AsciiLower(child.name) == L"font") {
      if (manager) AddFont(child, *manager);
    } else if (!rootElement) {
      rootElement = &child;
    }
  }
  // Null either because there was no control element or because nobody knew its name; both end in
  // the same error.
  CControlUI* root = rootElement ? CreateTree(*rootElement, callback) : nullptr;
  if (!root) {
    error = L"the layout '" + layoutFile + L"' has no control";
    return nullptr;
  }
  if (manager) ApplyWindowSettings(document, *manager);
  return root;
}

CControlUI* CDialogBuilder::CreateTree(const CXmlElement& element, IDialogBuilderCallback* callback) {
  CControlUI* control = CreateBuiltInControl(element.name);
  // The callback is asked second, so it cannot replace a built-in element name.
  if (!control && callback) control = callback->CreateControl(element.name);
  if (!control) {
    ToolkitLog(LogLevel::Warning, L"CDialogBuilder, unknown control element '%s' skipped",
               element.name.c_str());
    return nullptr;
  }
  for (const auto& attribute : element.attributes) {
    if (!control->SetAttribute(attribute.first, attribute.second)) {
      ToolkitLog(LogLevel::Warning, L"CDialogBuilder, %s has no attribute '%s'",
                 control->GetClass().c_str(), attribute.first.c_str());
    }
  }
  if (!element.children.empty()) {
    // Null for a control that is not a container: each of its children is then logged and skipped,
    // but the control itself stays in the tree.
    auto* container = dynamic_cast<CContainerUI*>(control);
    for (const CXmlElement& child : element.children) {
      if (!container) {
        ToolkitLog(LogLevel::Warning, L"CDialogBuilder, %s cannot hold '%s'",
                   control->GetClass().c_str(), child.name.c_str());
        continue;
      }
      container->Add(CreateTree(child, callback));
    }
  }
  return control;
}

}  // namespace Toolkit
