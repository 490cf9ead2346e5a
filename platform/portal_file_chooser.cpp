/*
 * Shows a file dialog by calling the desktop portal over D-Bus and blocking until it answers.
 * RunPortalFileChooser opens a private connection, subscribes to the signals that can end the
 * wait, and only then sends the request built by Arguments. The method reply carries just a
 * request handle; the choice arrives later as a signal, while the main loop runs. The callbacks
 * share one Wait on the caller's stack, and the first to call Finish decides the result. They must
 * therefore be detached before that function returns.
 */
#include "platform/portal_file_chooser.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include <gio/gio.h>

#include "platform/utf8_codec.h"

namespace player::platform {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr uint32_t kGlobPattern = 0;

// Shared by all threads, so requests made at the same time get different tokens; the first one is
// "tolvane1".
std::atomic<uint32_t> next_token{0};

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using VariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// A main context of this thread's own, so the portal's signal is dispatched here and
// nowhere else, whatever else of GLib the process runs.
class ThreadContext {
 public:
  // GDBus delivers signals to the context that was the thread default when the connection was made
  // or the subscription added. The push must therefore come before both, and the pop must happen
  // on the same thread.
  ThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~ThreadContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  GMainContext* get() const { return context_; }

 private:
  GMainContext* context_;
};

// What the thread waits for: the portal's response, or the portal or the bus going away.
struct Wait {
  GMainLoop* loop = nullptr;
  std::string handle;
  bool done = false;
  FileChooserResult result;

  // Only the first outcome counts: a bus that closes after the response cannot overwrite the
  // chosen paths. Quitting the loop lets RunPortalFileChooser go on.
  void Finish(FileChooserResult outcome) {
    if (done) return;
    done = true;
    result = std::move(outcome);
    g_main_loop_quit(loop);
  }
};

// Turns a semicolon list of extensions into glob patterns: "mkv;mp4" gives "*.mkv" and "*.mp4",
// and a lone "*" stays as it is. Empty pieces, as in "mkv;;mp4" or after a trailing semicolon, are
// skipped. Caption and patterns must be UTF-8, as D-Bus strings are. The result is a floating
// reference that the builder it is added to takes over.
GVariant* Filter(const FileChooserFilter& filter) {
  GVariantBuilder patterns;
  g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
  std::string_view rest = filter.patterns;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    const std::string_view one = rest.substr(0, end);
    if (!one.empty()) {
      const std::string glob = one == "*" ? std::string("*") : "*." + std::string(one);
      g_variant_builder_add(&patterns, "(us)", kGlobPattern, glob.c_str());
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return g_variant_new("(s@a(us))", filter.caption.c_str(), g_variant_builder_end(&patterns));
}

void AddFolderOptions(GVariantBuilder* options, const FileChooserRequest& request) {
  const std::string start = ChooserStartLocation(request);
  if (start.empty()) return;
  const std::filesystem::path location(start);
  std::error_code error;
  // With an error code this does not throw, and a path that is missing or cannot be read counts as
  // a file. A start of "/videos/new.mkv" thus gives the folder "/videos" and, when saving, the
  // name "new.mkv".
  const bool is_folder = std::filesystem::is_directory(location, error);
  std::string folder = is_folder ? location.string() : location.parent_path().string();
  if (!folder.empty()) {
    // Sent as bytes, not as a string, because a Linux folder name need not be UTF-8.
    g_variant_builder_add(options, "{sv}", "current_folder", g_variant_new_bytestring(folder.c_str()));
  }
  if (request.kind == FileChooserKind::kSaveFile && !is_folder && location.has_filename()) {
    // The proposed name is shown for editing and a D-Bus string must be UTF-8: bytes of a
    // name that is no UTF-8 read U+FFFD there.
    const std::string shown = tl::platform::WideToUtf8(
        tl::platform::Utf8ToWide(location.filename().string(), tl::platform::Utf8Policy::Replace()),
        tl::platform::Utf8Policy::Replace());
    g_variant_builder_add(options, "{sv}", "current_name", g_variant_new_string(shown.c_str()));
  }
}

// Builds the argument tuple that OpenFile and SaveFile share: parent window, title and options.
// The returned variant is floating, and the D-Bus call consumes it, so the caller must not unref
// it.
GVariant* Arguments(const FileChooserRequest& request, const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(request.parent_x11_window != 0));
  if (request.kind == FileChooserKind::kOpenFile) {
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(request.multiple));
  }
  if (request.kind == FileChooserKind::kOpenFolder) {
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(true));
  }
  if (!request.filters.empty()) {
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    for (const FileChooserFilter& filter : request.filters) g_variant_builder_add_value(&filters, Filter(filter));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    // Filter runs again for the first entry because the variant added above already belongs to the
    // list. The portal expects the current filter to equal one in that list, so both must be built
    // the same way.
    g_variant_builder_add(&options, "{sv}", "current_filter", Filter(request.filters.front()));
  }
  AddFolderOptions(&options, request);
  char parent[40] = "";
  if (request.parent_x11_window != 0) {
    // Window 0x1e00007 becomes "x11:1e00007". A 64-bit id has at most 16 hex digits, so the text
    // fits the array; without a window the string stays empty.
    std::snprintf(parent, sizeof parent, "x11:%" PRIx64, request.parent_x11_window);
  }
  // No title of our own: the desktop names its dialog as it does for every program.
  return g_variant_new("(ss@a{sv})", parent, "", g_variant_builder_end(&options));
}

// The handle the portal will use, known before the call so no response can be missed:
// /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER the unique name without
// its colon and with dots as underscores.
std::string ExpectedHandle(GDBusConnection* connection, const std::string& token) {
  // A unique name of ":1.42" with token "tolvane1" ends the path in "/request/1_42/tolvane1".
  std::string sender = g_dbus_connection_get_unique_name(connection);
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Code 0 brings the chosen URIs and 1 means the user cancelled, which is returned as no paths and
// no error. Other codes set the error text.
FileChooserResult ReadResponse(GVariant* parameters) {
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  // The "@" format hands out a new reference, which this releases on each return path.
  VariantPtr owned(results);
  FileChooserResult outcome;
  if (response == 1) return outcome;  // cancelled
  if (response != 0) {
    outcome.error = "The file dialog ended without a choice";
    return outcome;
  }
  const gchar** uris = nullptr;
  // "^a&s" allocates only the array and borrows the strings from `results`. That is why g_free on
  // the array is enough, and why `results` must outlive the loop.
  if (g_variant_lookup(results, "uris", "^a&s", &uris)) {
    for (const gchar** uri = uris; *uri != nullptr; ++uri) {
      gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
      if (path == nullptr) continue;  // not a local file: nothing this player could open
      outcome.paths.emplace_back(path);
      g_free(path);
    }
    g_free(uris);
  }
  return outcome;
}

void OnResponse(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  // The subscription names no object path, so responses for other requests could arrive too; the
  // handle picks out this one.
  if (wait->handle == path) wait->Finish(ReadResponse(parameters));
}

void OnOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                    GVariant* parameters, gpointer data) {
  const gchar* name = nullptr;
  const gchar* old_owner = nullptr;
  const gchar* new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  // An empty new owner means nobody holds the portal's name any more, so no response will come. A
  // portal that is just starting has a new owner and does not end the wait.
  if (new_owner[0] == '\0') {
    static_cast<Wait*>(data)->Finish({{}, "The desktop portal left before the file dialog was answered"});
  }
}

void OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
  static_cast<Wait*>(data)->Finish({{}, "The session bus closed before the file dialog was answered"});
}

}  // namespace

std::optional<FileChooserResult> RunPortalFileChooser(const std::string& bus_address,
                                                      const FileChooserRequest& request) {
  // Declared first so that it is destroyed last, after the loop and the connection that use its
  // context.
  ThreadContext context;
  GError* raw_error = nullptr;
  std::unique_ptr<GDBusConnection, GObjectUnref> connection(g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  ErrorPtr error(raw_error);
  if (!connection) return std::nullopt;
  // Keeps a lost bus from ending the whole process; OnClosed reports it as an error instead.
  g_dbus_connection_set_exit_on_close(connection.get(), false);

  std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop(g_main_loop_new(context.get(), false),
                                                                &g_main_loop_unref);
  Wait wait;
  wait.loop = loop.get();
  const std::string token = "tolvane" + std::to_string(next_token.fetch_add(1) + 1);
  wait.handle = ExpectedHandle(connection.get(), token);
  // Subscribed before the call, since the portal may answer right after its reply. A signal that
  // arrives early stays queued in this thread's context until the loop runs, and by then
  // wait.handle has its final value.
  const guint response = g_dbus_connection_signal_subscribe(
      connection.get(), nullptr, "org.freedesktop.portal.Request", "Response", nullptr, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &OnResponse, &wait, nullptr);
  const guint owner = g_dbus_connection_signal_subscribe(
      connection.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", kPortalName, G_DBUS_SIGNAL_FLAGS_NONE, &OnOwnerChanged, &wait, nullptr);
  const gulong closed = g_signal_connect(connection.get(), "closed", G_CALLBACK(&OnClosed), &wait);

  const char* method = request.kind == FileChooserKind::kSaveFile ? "SaveFile" : "OpenFile";
  raw_error = nullptr;
  // The default timeout of -1 covers only the reply with the handle, not the time the user takes.
  // If the call fails, `reply` is null, the loop is skipped and the function returns nullopt.
  VariantPtr reply(g_dbus_connection_call_sync(connection.get(), kPortalName, kPortalPath, kFileChooser, method,
                                               Arguments(request, token), G_VARIANT_TYPE("(o)"),
                                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
  error.reset(raw_error);
  std::optional<FileChooserResult> outcome;
  if (reply) {
    const gchar* handle = nullptr;
    g_variant_get(reply.get(), "(&o)", &handle);
    // Portals older than the handle token answer on a path of their choosing.
    wait.handle = handle;
    // Runs without a time limit until one of the three callbacks calls Finish.
    g_main_loop_run(loop.get());
    outcome = std::move(wait.result);
  }
  // Disconnected before the connection is closed below, because closing emits "closed" and would
  // call OnClosed for a wait that is already over.
  g_signal_handler_disconnect(connection.get(), closed);
  g_dbus_connection_signal_unsubscribe(connection.get(), owner);
  g_dbus_connection_signal_unsubscribe(connection.get(), response);
  g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
  // Every callback queued for this context is released with it; none may run afterwards.
  while (g_main_context_iteration(context.get(), false)) {
  }
  return outcome;
}

}  // namespace player::platform
