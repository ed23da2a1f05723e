// The real quillmark program, offscreen, driven by its own screenshot automation, with its settings in a
// private folder. The update check goes to python3's http.server on a loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/support/test_support.h"

// Passed to posix_spawnp so that python3 inherits this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A fresh private environment for one test. The constructor leaves the screenshot and click
// variables without a value, and each test then sets those it needs before calling run.
struct Program {
    testsupport::TempDir dir;
    testsupport::RunOptions options;

    Program() {
        options.time_limit_seconds = 60;  // a run left waiting fails its test, long before CTest's limit
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        options.env["QT_QPA_PLATFORM"] = "offscreen";
        options.env["HOME"] = dir.path().string();
        options.env["XDG_CONFIG_HOME"] = (dir / "config").string();
        options.env["XDG_RUNTIME_DIR"] = (dir / "runtime").string();
        // These get no value instead of an empty string, since a variable that is set but empty
        // differs from an absent one. Tests override them after construction.
        for (const char* name :
             {"LUMORA_THEME", "LUMORA_THEME_DIR", "LUMORA_WIDTH", "LUMORA_HEIGHT", "LUMORA_SHOT", "LUMORA_SHOT2",
              "LUMORA_CLICK", "LUMORA_SHOT_DELAY", "LUMORA_SHOT2_DELAY", "LUMORA_CLICK_DELAY", "QUILLMARK_DEV_OPEN"})
            options.env[name] = std::nullopt;
    }
    // The constructor creates the config folder but not the one below it, so a test that writes
    // this file first must create its parent.
    fs::path settings_file() const { return dir / "config/tallosoftware/Quillmark.conf"; }
    // The argument lets a test start a copy from another folder, where the assets beside it
    // differ.
    testsupport::RunResult run(const std::string& program = testsupport::built_program("quillmark")) {
        return testsupport::run_program({program}, options);
    }
};

// Width and height from a PNG file's header, or (0, 0).
std::pair<int, int> png_size(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so the width is at offset 16 and the height at 20. The bytes are unsigned because a signed
    // 0xE8 would turn negative when widened.
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
    // PNG numbers are big-endian: the bytes 00 00 03 E8 give 3 * 256 + 232 = 1000.
    auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

// The port in the address stays 0, which asks the kernel to choose a free one; getsockname then
// tells which. The socket is closed so that the server can bind that port itself.
int free_port() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// python3 -m http.server on a loopback port, serving a folder; its request log goes to a file.
struct StaticServer {
    // -1 means that no server is running; the wait loop, the destructor and the test all check for
    // a positive value.
    pid_t pid = -1;
    int port = 0;
    fs::path log;

    StaticServer(const fs::path& root, const fs::path& log_file) : port(free_port()), log(log_file) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // http.server writes its request log to stderr, so descriptor 2 goes to the file the test
        // reads later. Its start message on stdout is thrown away.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string port_text = std::to_string(port), dir = root.string();
        std::vector<std::string> args = {"python3",   "-m",          "http.server", "--bind",
                                         "127.0.0.1", "--directory", dir,           port_text};
        // The pointers lead into the strings of args, so args must stay alive and unchanged until
        // the spawn call returns. The list ends with a null pointer, as exec requires.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawnp returns an error number and leaves the pid unspecified on failure, hence
        // the explicit reset.
        if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it accepts a connection.
        for (int i = 0; i < 100 && pid > 0; ++i) {
            // Each try uses a new socket, because a socket's state is unspecified after a failed
            // connect. With 100 tries and 50 ms pauses, the wait lasts about 5 seconds at most.
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(s);
            if (up) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~StaticServer() {
        // The check matters: kill with -1 would signal every process the user may signal. waitpid
        // then collects the ended child so that no zombie remains.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // The path must begin with a slash, as it directly follows the port.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

}  // namespace

TEST(QuillmarkProgram, WithoutThemesItSaysSoAndExits1) {
    Program p;
    // A copy of the program with its installed assets beside it, all but the framework's themes.
    const fs::path copy = p.dir / "bin/quillmark";
    // Creates bin as well, which copy_file needs, and the parent folder for the recursive copies.
    fs::create_directories(p.dir / "bin/assets/lumora");
    fs::copy_file(testsupport::built_program("quillmark"), copy);
    fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "assets/lumora/styles", p.dir / "bin/assets/lumora/styles",
             fs::copy_options::recursive);
    fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "assets/app", p.dir / "bin/assets/app", fs::copy_options::recursive);
    const testsupport::RunResult r = p.run(copy.string());
    EXPECT_EQ(r.code, 1);
    // The whole of stderr is compared, so an additional warning fails the test too.
    EXPECT_EQ(r.err, "Lumora: failed to initialize (themes/styles/theme).\n");
    EXPECT_EQ(r.out, "");
}

TEST(QuillmarkProgram, ScreenshotsAtTheWindowSize) {
    // A null width or height leaves the variable unset, which makes the first case a check of the
    // default size.
    struct Case {
        const char* width;
        const char* height;
        std::pair<int, int> size;
    } cases[] = {{nullptr, nullptr, {1000, 700}}, {"200", "150", {200, 150}}};
    for (const Case& c : cases) {
        // A new Program for each case keeps one case's variables and picture out of the next.
        Program p;
        p.options.env["LUMORA_SHOT"] = (p.dir / "a.png").string();
        if (c.width) p.options.env["LUMORA_WIDTH"] = c.width;
        if (c.height) p.options.env["LUMORA_HEIGHT"] = c.height;
        const testsupport::RunResult r = p.run();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(png_size(p.dir / "a.png"), c.size);
    }
}

TEST(QuillmarkProgram, ClicksOpenTheSettingsMenu) {
    Program p;
    p.options.env["LUMORA_SHOT"] = (p.dir / "home.png").string();
    p.options.env["LUMORA_SHOT2"] = (p.dir / "settings.png").string();
    p.options.env["LUMORA_CLICK"] = "Right Tabs/Settings Tab";
    testsupport::RunResult r = p.run();
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string home = testsupport::read_file(p.dir / "home.png"),
                      settings = testsupport::read_file(p.dir / "settings.png");
    EXPECT_FALSE(home.empty());
    // Compared inside EXPECT_TRUE because EXPECT_NE would print both binary pictures on failure.
    EXPECT_TRUE(home != settings) << "the click changed nothing";

    Program none;
    none.options.env["LUMORA_SHOT"] = (none.dir / "one.png").string();
    none.options.env["LUMORA_SHOT2"] = (none.dir / "two.png").string();
    // Splits into empty steps alone, which must be passed over without an error. The two pictures
    // are then equal byte for byte.
    none.options.env["LUMORA_CLICK"] = ",,";
    r = none.run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(testsupport::read_file(none.dir / "one.png") == testsupport::read_file(none.dir / "two.png"))
        << "nothing was to be clicked";
}

// The automatic check 3 s after start finds 9.9.9; Skip stores it. Without the manifest the check still
// records its time and nothing is skipped.
TEST(QuillmarkProgram, UpdateCheckAgainstALocalServer) {
    for (bool served : {true, false}) {
        SCOPED_TRACE(served ? "manifest served" : "manifest missing");
        Program p;
        // The folder is made in both cases so that the server has something to serve; only the
        // manifest file is missing in the second, which gives a 404.
        fs::create_directories(p.dir / "site/downloads/quillmark");
        if (served)
            testsupport::write_file(p.dir / "site/downloads/quillmark/latest.json",
                                    R"({"version": "9.9.9", "download_page": "https://example.org/get"})");
        // Declared after p, so it is destroyed first and the server stops before its folder is
        // removed.
        StaticServer server(p.dir / "site", p.dir / "server.log");
        ASSERT_GT(server.pid, 0);
        fs::create_directories(p.settings_file().parent_path());
        // Written before the program starts, because the port in the address is known only at run
        // time and the check must use it.
        testsupport::write_file(
            p.settings_file(), "[store]\nupdate.manifest_url=" + server.url("/downloads/quillmark/latest.json") + "\n");
        p.options.env["LUMORA_SHOT"] = (p.dir / "a.png").string();
        p.options.env["LUMORA_SHOT2"] = (p.dir / "b.png").string();
        // The screenshot at 4.5 s leaves 1.5 s after the automatic check for the answer and the
        // dialog. The same click is sent when the manifest is missing, and the run must still exit
        // with 0.
        p.options.env["LUMORA_SHOT_DELAY"] = "4500";
        p.options.env["LUMORA_CLICK"] = "Update Dialog/Skip Button";
        const testsupport::RunResult r = p.run();
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string log = testsupport::read_file(server.log);
        EXPECT_NE(
            log.find(std::string("\"GET /downloads/quillmark/latest.json HTTP/1.1\" ") + (served ? "200" : "404")),
            std::string::npos)
            << log;
        const std::string stored = testsupport::read_file(p.settings_file());
        EXPECT_TRUE(std::regex_search(stored, std::regex("update.last_check=[0-9]+\n"))) << stored;
        // Comparing with served covers both directions: the version is stored in one case and must
        // be absent in the other.
        EXPECT_EQ(stored.find("update.skip_version=9.9.9") != std::string::npos, served) << stored;
    }
}

// A new website made through the home screen, as a user would type it.
TEST(QuillmarkProgram, NewWebsiteThroughTheHomeScreen) {
    Program p;
    const fs::path site = p.dir / "new";
    p.options.env["LUMORA_SHOT"] = (p.dir / "a.png").string();
    p.options.env["LUMORA_SHOT2"] = (p.dir / "b.png").string();
    // The title is a single space, so a blank title must fall back to "My Site" in the three
    // fields checked below. The location is put into the comma-separated steps as it is.
    p.options.env["LUMORA_CLICK"] =
        "New Website Button,Title Editor= ,Location Editor=" + site.string() + ",Create Button";
    const testsupport::RunResult r = p.run();
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string config = testsupport::read_file(site / ".quillmark-site");
    ASSERT_FALSE(config.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(config.rfind("{\n  \"format\": 1,", 0), 0u) << config;
    EXPECT_NE(config.find("\"title\": \"My Site\""), std::string::npos);
    EXPECT_NE(config.find("\"tab_text\": \"My Site\""), std::string::npos);
    EXPECT_NE(config.find("\"home_title\": \"My Site\""), std::string::npos);
    EXPECT_TRUE(fs::is_directory(site / "content-fragments"));
    EXPECT_TRUE(fs::is_directory(site / "images"));
}
