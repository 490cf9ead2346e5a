// A stand-in for the desktop portal's FileChooser on a private session bus, for tests:
//   fake_file_portal LOG MODE [PATH...]
// It owns org.freedesktop.portal.Desktop, prints "ready" once it does, appends every call
// (method, parent window, options) to LOG as one line, and answers by MODE: "choose" with
// the PATHs as file URIs, "cancel" as the user cancelling, "hold" never, "vanish" by leaving
// the bus right after handing out the request handle.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace {

// GDBus checks incoming calls against this description, so OnCall can unpack two strings and a
// dictionary without testing the types itself.
const char kIntrospection[] =
    "<node><interface name='org.freedesktop.portal.FileChooser'>"
    "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='SaveFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "</interface></node>";

// Lives in main for the whole run; the callbacks get a pointer to it as their user data.
struct Fake {
  std::string log;
  std::string mode;
  std::vector<std::string> paths;
  GMainLoop* loop = nullptr;
};

// Carries one call from OnCall to the later Respond, which deletes it. The strings are copies
// because the sender's name is not ours to keep after the call; fake is only borrowed.
struct Pending {
  GDBusConnection* connection;
  std::string sender;
  std::string handle;
  Fake* fake;
};

gboolean Respond(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  // 1 is the portal's code for a cancelled request, sent with an empty dictionary; "choose" turns
  // it into 0 and adds the URIs.
  guint32 response = 1;
  if (pending->fake->mode == "choose") {
    response = 0;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const std::string& path : pending->fake->paths) {
      gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
      g_variant_builder_add(&uris, "s", uri);
      g_free(uri);
    }
    g_variant_builder_add(&results, "{sv}", "uris", g_variant_builder_end(&uris));
  }
  g_dbus_connection_emit_signal(pending->connection, pending->sender.c_str(), pending->handle.c_str(),
                                "org.freedesktop.portal.Request", "Response",
                                g_variant_new("(u@a{sv})", response, g_variant_builder_end(&results)), nullptr);
  g_dbus_connection_flush_sync(pending->connection, nullptr, nullptr);
  delete pending;
  // Removes the timeout, so each request gets one answer and the deleted data is not used again.
  return G_SOURCE_REMOVE;
}

void OnCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* fake = static_cast<Fake*>(data);
  const gchar* parent = nullptr;
  const gchar* title = nullptr;
  GVariant* options = nullptr;
  // "&s" lends pointers into parameters, while "@a{sv}" gives a reference of its own, released
  // below once the token has been copied into the handle.
  g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
  gchar* printed = g_variant_print(options, false);
  if (FILE* log = std::fopen(fake->log.c_str(), "a")) {
    std::fprintf(log, "%s parent=%s %s\n", method, parent, printed);
    std::fclose(log);
  }
  g_free(printed);
  const gchar* token = "t";
  g_variant_lookup(options, "handle_token", "&s", &token);
  // Builds the path the portal convention prescribes: without the leading colon and with dots as
  // underscores, sender ":1.5" and token "t" end in "request/1_5/t".
  std::string unique = sender + 1;
  for (char& c : unique) {
    if (c == '.') c = '_';
  }
  const std::string handle = "/org/freedesktop/portal/desktop/request/" + unique + "/" + token;
  g_variant_unref(options);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
  if (fake->mode == "vanish") {
    // The reply with the handle must be on its way before the loop ends, or the caller would see a
    // failed call instead of a portal that vanished later.
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    g_main_loop_quit(fake->loop);
  } else if (fake->mode != "hold") {
    // The answer comes 50 ms after the handle, so the caller has the reply before the signal.
    g_timeout_add(50, &Respond, new Pending{connection, sender, handle, fake});
  }
}

const GDBusInterfaceVTable kVTable = {&OnCall, nullptr, nullptr, {}};

// Runs once the bus is connected and before the name is requested, so the object is already there
// when a client finds the name.
void OnBus(GDBusConnection* connection, const gchar*, gpointer data) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  g_dbus_connection_register_object(connection, "/org/freedesktop/portal/desktop", node->interfaces[0], &kVTable,
                                    data, nullptr, nullptr);
  g_dbus_node_info_unref(node);
}

void OnName(GDBusConnection*, const gchar*, gpointer) {
  std::printf("ready\n");
  // Output to a pipe is buffered, so without the flush a waiting test would not see the line.
  std::fflush(stdout);
}

// Also called when there is no bus to connect to, so the program ends instead of waiting forever.
void OnLost(GDBusConnection*, const gchar*, gpointer data) { g_main_loop_quit(static_cast<Fake*>(data)->loop); }

}  // namespace

int main(int argc, char** argv) {
  // LOG and MODE are required. With just those two, argv + 3 equals argv + argc and the list of
  // paths is empty.
  if (argc < 3) return 2;
  Fake fake{argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc), g_main_loop_new(nullptr, false)};
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, &OnBus, &OnName,
                 &OnLost, &fake, nullptr);
  g_main_loop_run(fake.loop);
  return 0;
}
