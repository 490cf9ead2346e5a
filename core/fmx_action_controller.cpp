/*
 * Turns one form action into an ordered plan of effects, changing some player state directly on
 * the way. Route chooses by the action's kind: seeks and popups are planned in place, value
 * changes are looked up by node name, and everything else goes to the click tables. The handlers
 * append to one PlanBuilder, which Route empties into its result. State written by a handler is
 * already new when the plan is returned, while the services still answer for the moment before its
 * effects run.
 */
#include "core/fmx_action_controller.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/fmx_click_routes.h"
#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "form/main_form_names.h"

namespace player_core {
namespace {

using Type = FmxActionEffectType;
namespace names = ui::fmx::main_form;

// Halves away from zero, held inside lo..hi; a value that is not a number gives lo.
int32_t RoundIntoRange(double value, int32_t lo, int32_t hi) {
  const double r = std::round(value);
  // Negated on purpose: NaN fails every comparison, so it lands here, while a plain r < lo would
  // let it through to the cast, which is undefined for it.
  if (!(r >= lo)) return lo;
  if (r > hi) return hi;
  return static_cast<int32_t>(r);
}

// Rounded without a range of its own; only the 32-bit limits keep the conversion defined.
int32_t RoundToInt32(double value) {
  return RoundIntoRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

class PlanBuilder {
 public:
  // The reference points into the plan's own list. Finish filling the effect before the next Add,
  // which may move the elements as the list grows.
  FmxActionEffect& Add(Type type) {
    FmxActionEffect effect;
    effect.type = type;
    plan_.effects.push_back(effect);
    return plan_.effects.back();
  }
  void Command(MenuCommandKind command) { Add(Type::RunCommand).command = command; }
  void TogglePopup(PopupPanelKind popup) { Add(Type::TogglePopupPanel).popup = popup; }
  // Any target other than the two rows adds nothing, so callers can pass a result on without
  // checking it first.
  void OpenPlaylistTarget(PlaylistOpenTarget target, int32_t row) {
    if (target == PlaylistOpenTarget::FileRow) {
      FmxActionEffect& effect = Add(Type::OpenPlaylistRow);
      effect.number = row;
      effect.flag = true;
    } else if (target == PlaylistOpenTarget::RadioRow) {
      Add(Type::OpenRadioRow).number = row;
    }
  }
  FmxActionPlan Take() { return std::move(plan_); }

 private:
  FmxActionPlan plan_;
};

// The value changes of the panels' sliders and colour panels.
enum class ValueTarget : int32_t {
  VideoColor,      // `color` is the settings member the slider writes
  Volume,
  NarratorVolume,
  SubtitleStyle,
  OsdTextColor,
  OsdTimeColor,
};

struct ValueRoute {
  std::string_view node;
  ValueTarget target;
  // Set only in the VideoColor rows. RouteValueChange uses it there without a null check, so a new
  // VideoColor row must name a member.
  double player_setup::State::*color = nullptr;
};

constexpr ValueRoute kValueRoutes[] = {
    {names::kSliderBright, ValueTarget::VideoColor, &player_setup::State::brightness},
    {names::kSliderContrast, ValueTarget::VideoColor, &player_setup::State::contrast},
    {names::kSliderSaturation, ValueTarget::VideoColor, &player_setup::State::saturation},
    {names::kSliderVolume, ValueTarget::Volume},
    {names::kSliderVolumeAI, ValueTarget::NarratorVolume},
    {names::kNapisyWielkosc, ValueTarget::SubtitleStyle},
    {names::kNapisyPoziom, ValueTarget::SubtitleStyle},
    {names::kNapisyObwodka, ValueTarget::SubtitleStyle},
    {names::kColorPanelSubtitle, ValueTarget::SubtitleStyle},
    {names::kPanelOSDTextColorPanel, ValueTarget::OsdTextColor},
    {names::kPanelOSDTimeColorPanel, ValueTarget::OsdTimeColor},
};

// Serves every table here whose rows have a `node`. The first match wins, and null means the name
// is not in that table.
template <typename Route, size_t N>
const Route* FindRoute(const Route (&routes)[N], std::string_view node) {
  for (const Route& route : routes) {
    if (route.node == node) return &route;
  }
  return nullptr;
}

void RouteVolume(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices& services,
                 PlanBuilder& plan) {
  player_setup::State& settings = state.settings;
  // The output device controls the volume: the slider shows the volume again at the next pass.
  if (services.IsSpdifVolumeControlBlocked()) return;
  // Read before the write so that the effect can carry both volumes: with 80 set, a slider value
  // of 250 stores 200 and gives number 80 and number2 200. The effect is added even when the two
  // are equal.
  const int32_t before = settings.volume;
  settings.volume = RoundIntoRange(action.value, 0, 200);
  FmxActionEffect& effect = plan.Add(Type::VolumeChanged);
  effect.number = before;
  effect.number2 = settings.volume;
}

void RouteValueChange(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices& services,
                      PlanBuilder& plan) {
  if (const ValueRoute* route = FindRoute(kValueRoutes, action.name)) {
    switch (route->target) {
      case ValueTarget::VideoColor:
        // The video drawing reads the colour every frame.
        state.settings.*route->color = action.value;
        break;
      case ValueTarget::Volume:
        RouteVolume(state, action, services, plan);
        break;
      case ValueTarget::NarratorVolume:
        // The state is not written here; the rounded value travels only in the effect, with no
        // narrower range applied.
        plan.Add(Type::NarratorVolumeChanged).number = RoundToInt32(action.value);
        break;
      // Four nodes share this case, and neither effect carries the new value or the node's name.
      case ValueTarget::SubtitleStyle:
        plan.Add(Type::SubtitleSettingsChanged);
        plan.Add(Type::SubtitleStyleChanged);
        break;
      case ValueTarget::OsdTextColor:
        plan.Add(Type::OsdTextColorChanged);
        break;
      case ValueTarget::OsdTimeColor:
        plan.Add(Type::OsdTimeColorChanged);
        break;
    }
  }
}

// Acts as a switch: with the radio list already in view it only closes the panel and leaves
// radio_list_shown at 1. From a visible file list it changes the content and keeps the panel open.
void RouteShowRadio(PlayerState& state, const ui::fmx::Action&, const FmxActionServices& services,
                    PlanBuilder& plan) {
  if (services.IsListPanelVisible() && state.radio_list_shown == 1) {
    plan.Add(Type::ToggleListPanel);
    return;
  }
  state.radio_list_shown = 1;
  // With no rows yet there is nothing to redraw, so the catalogue load is planned in place of a
  // refresh.
  if (state.radio_rows.empty()) {
    plan.Command(MenuCommandKind::LoadRadioCatalogue);
  } else {
    plan.Add(Type::RefreshListPanel);
  }
  // The effect is a toggle, so adding it for a visible panel would close it.
  if (!services.IsListPanelVisible()) plan.Add(Type::ToggleListPanel);
}

void RouteListInput(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices&,
                    PlanBuilder& plan) {
  // Click and double click both arrive through Route's default branch, so they are told apart
  // here; other kinds become None.
  const PlaylistInputEvent event = action.kind == ui::fmx::ActionKind::Click         ? PlaylistInputEvent::Press
                                   : action.kind == ui::fmx::ActionKind::DoubleClick ? PlaylistInputEvent::DoublePress
                                                                                      : PlaylistInputEvent::None;
  const PlaylistInputResult result =
      PlaylistController::HandleListInput(state, event, RoundToInt32(action.value), action.column);
  if (result.refresh_panel) plan.Add(Type::RefreshListPanel);
  plan.OpenPlaylistTarget(result.open_target, result.row);
}

void RouteRemoveRows(PlayerState& state, const ui::fmx::Action&, const FmxActionServices&, PlanBuilder& plan) {
  const PlaylistRemoveResult removed = PlaylistController::RemoveSelection(state);
  // Without a change the plan stays empty, so nothing is saved or redrawn.
  if (!removed.changed) return;
  // Needed only when the removal also cleared the source; RouteClearRows adds it each time.
  if (removed.source_cleared) plan.Add(Type::StoreRepeatAndSave);
  plan.Add(Type::SaveWorkingPlaylist);
  plan.Add(Type::RefreshListPanel);
}

void RouteClearRows(PlayerState& state, const ui::fmx::Action&, const FmxActionServices&, PlanBuilder& plan) {
  PlaylistController::ClearFilePlaylist(state);
  // The cleared source location must reach the saved settings.
  plan.Add(Type::StoreRepeatAndSave);
  plan.Add(Type::SaveWorkingPlaylist);
  plan.Add(Type::RefreshListPanel);
}

void RoutePlayRow(PlayerState& state, const ui::fmx::Action&, const FmxActionServices&, PlanBuilder& plan) {
  const PlaylistToolbarResult result =
      PlaylistController::HandleToolbarCommand(state, PlaylistToolbarCommand::Play, false);
  // Either a refresh or an open is planned, never both, unlike RouteListInput, which can plan the
  // two together.
  if (result.refresh_panel) {
    plan.Add(Type::RefreshListPanel);
  } else {
    plan.OpenPlaylistTarget(result.open_target, result.row);
  }
}

void RouteAlwaysOnTop(PlayerState& state, const ui::fmx::Action&, const FmxActionServices&, PlanBuilder& plan) {
  // Flipped first, so the effect carries the new setting: false becomes true and the flag is true.
  state.always_on_top = !state.always_on_top;
  plan.Add(Type::SetAlwaysOnTop).flag = state.always_on_top;
}

// The clicks whose effects depend on the player state; each routes its whole plan.
struct StatefulClick {
  std::string_view node;
  void (*route)(PlayerState&, const ui::fmx::Action&, const FmxActionServices&, PlanBuilder&);
};

// Searched only after kClickRoutes, so a node listed in both tables would never reach its handler
// here.
constexpr StatefulClick kStatefulClicks[] = {
    {names::kBtShowRadio, RouteShowRadio},
    {names::kPlayListOSD, RouteListInput},
    {names::kPlaylistRemove, RouteRemoveRows},
    {names::kPlaylistClear, RouteClearRows},
    {names::kPlaylistPlay, RoutePlayRow},
    {names::kBtAlwaysOnTop, RouteAlwaysOnTop},
    {names::kBtAlwaysOnTopFlat, RouteAlwaysOnTop},
};

// One effect per route, with the route's argument choosing which extra field is filled. For a step
// of 5000, SkipBack gives number -5000 and SkipForward 5000.
void AddClickEffect(const ClickRoute& route, const FmxActionServices& services, PlanBuilder& plan) {
  FmxActionEffect& effect = plan.Add(route.effect);
  effect.command = route.command;
  switch (route.argument) {
    case ClickArgument::None:
      break;
    case ClickArgument::SkipBack:
      effect.number = -services.SkipStepMilliseconds();
      break;
    case ClickArgument::SkipForward:
      effect.number = services.SkipStepMilliseconds();
      break;
    case ClickArgument::VolumePopup:
      effect.popup = PopupPanelKind::Volume;
      break;
    case ClickArgument::SubtitlePopup:
      effect.popup = PopupPanelKind::SubtitleSettings;
      break;
    case ClickArgument::OsdTimeMenu:
      effect.name = names::kOSDTimeMenu;
      break;
  }
}

// Clicks and double clicks, and any kind outside the known ones; an unknown node does
// nothing.
void RouteClick(PlayerState& state, const ui::fmx::Action& action, const FmxActionServices& services,
                PlanBuilder& plan) {
  if (const ClickRoute* route = FindRoute(kClickRoutes, action.name)) {
    AddClickEffect(*route, services, plan);
  } else if (const StatefulClick* click = FindRoute(kStatefulClicks, action.name)) {
    click->route(state, action, services, plan);
  }
}

}  // namespace

FmxActionPlan FmxActionController::Route(PlayerState& state, const ui::fmx::Action& action,
                                         const FmxActionServices& services) {
  PlanBuilder plan;
  switch (action.kind) {
    case ui::fmx::ActionKind::None:
      break;
    case ui::fmx::ActionKind::Slider:
      plan.Add(Type::SeekToFraction).value = action.value;
      plan.Add(Type::WakePanels).number = 1;
      break;
    case ui::fmx::ActionKind::Popup: {
      plan.Add(Type::ShowPopupMenu).name = action.name;
      // Unlike the slider's wake, this one also sets the flag.
      FmxActionEffect& wake = plan.Add(Type::WakePanels);
      wake.flag = true;
      wake.number = 1;
      break;
    }
    case ui::fmx::ActionKind::Change:
      RouteValueChange(state, action, services, plan);
      break;
    // Double clicks take the same path as clicks, so a node in kClickRoutes gives the same effect
    // for both.
    default:
      RouteClick(state, action, services, plan);
      break;
  }
  return plan.Take();
}

}  // namespace player_core
