// Builds a window's controls from a layout file of the skin.
//
// A layout is an XML document whose root element is <Window>:
//   <Window size="cx,cy" bktrans="true" dpi="d" scale="s">
//     <Font id="0" name="Microsoft YaHei" size="12" bold="true" default="true" shared="true"/>
//     <VerticalLayout ...> ...controls... </VerticalLayout>
//   </Window>
// Window attributes: size (the window's size at scale 100), bktrans (a
// transparent background: the window is drawn with per-pixel alpha), dpi and
// scale (fix this window's DPI or scale percent). The first control element is
// the root of the tree. Control elements: Control, Container, VerticalLayout,
// HorizontalLayout, Label, Text, Edit, Button, Option, Progress; any other
// name is offered to the window's IDialogBuilderCallback and skipped (with a
// warning) when nobody knows it. Each attribute of an element is set on its
// control with SetAttribute.
#pragma once

#include <string>

#include "notify.h"

namespace Toolkit {

class CControlUI;
class CPaintManagerUI;
struct CXmlElement;

class CDialogBuilder {
 public:
  // Reads and parses the layout file, applies its window settings and fonts
  // to the manager and returns the root control (owned by the caller); null
  // with a description in `error` when the file is missing or cannot be parsed.
  CControlUI* Create(const std::wstring& layoutFile, IDialogBuilderCallback* callback,
                     CPaintManagerUI* manager, std::wstring& error);

 private:
  CControlUI* CreateTree(const CXmlElement& element, IDialogBuilderCallback* callback);
};

// A new control for a layout element name, or null when the toolkit has none.
CControlUI* CreateBuiltInControl(const std::wstring& elementName);

}  // namespace Toolkit
