// The whole form runtime (ui::fmx) in one include, for hosts that use most of it.
#pragma once

#include "form/action.h"
#include "form/fmx_loader.h"
#include "form/focus_order.h"
#include "form/key.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_handle.h"
#include "form/pointer_input.h"
#include "form/popup_menu.h"
#include "form/scene.h"
#include "form/services.h"
#include "form/text_editing.h"
