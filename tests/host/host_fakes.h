// The fake services the playlist and radio host tests share, each on 127.0.0.1, started
// on first use and stopped when the test program ends.
#pragma once

#include <string>

#include "host/filesystem_radio_services.h"
#include "tests/support/fake_server.h"

namespace test {

// tests/host/playlist_fake_service.py: web playlists, a 404, an empty body, a page, a
// trickle and a hang.
FakeServer& WebPlaylistFake();
// tests/core/radio_fake_service.py: the catalogue, station lists and their failures.
FakeServer& RadioCatalogueFake();
// Radio services whose catalogue origin is RadioCatalogueFake.
const tl::FilesystemRadioServices& LoopbackRadioServices();
// Switches the radio fake's behaviour ("catalogue=500", "lists=ok", ...).
void ControlRadioFake(const std::string& query);

}  // namespace test
