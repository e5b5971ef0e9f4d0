// The window toolkit: skinned, borderless windows drawn from XML layouts and
// images of a skin (a folder or a zip archive in memory), with DPI scaling.
#pragma once

#include "button.h"
#include "container.h"
#include "control.h"
#include "dialog_builder.h"
#include "dpi.h"
#include "label.h"
#include "log_sink.h"
#include "notify.h"
#include "paint_manager.h"
#include "progress.h"
#include "system_library.h"
#include "window_impl_base.h"
#include "window_wnd.h"
