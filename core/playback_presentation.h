// Everything of player::core::playback_presentation in one include: network locations,
// feedback texts, time texts, panel controls and picture settings.
#pragma once

#include "core/panel_presentation.h"
#include "core/picture_settings_presentation.h"
#include "core/playback_feedback.h"
#include "core/streaming_location.h"
#include "core/time_presentation.h"
