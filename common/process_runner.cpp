/*
 * Runs one child process to its end and turns what it printed into lines. run_command_line spawns
 * the child with both output streams on one pipe, reads until the pipe closes, reaps the child and
 * only then hands the bytes to split_output_lines. Lines are appended, so what the caller's vector
 * already holds stays in front.
 */
#include "common/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace Quillmark {

void split_output_lines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        std::size_t stop = end;
        // One CR goes at most: "a\r\r\n" gives "a\r". The test against start keeps an empty first
        // line from reading before the text.
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
}

std::string join_output_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        if (!out.empty()) out += ' ';
        out += line;
    }
    return out;
}

int run_command_line(const std::vector<std::string>& argv, std::vector<std::string>& lines) {
    if (argv.empty() || argv[0].empty()) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);

    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed exec as the result here, so a missing program never shows up as status 127.
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, read never reports end of file and the loop below
    // would not finish.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }

    std::string text;
    char buffer[4096];
    // Reading comes before waitpid: a child that fills the pipe blocks until someone empties it,
    // so waiting first could hang both.
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    split_output_lines(text, lines);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by a signal is reported as a shell does it: signal 9 gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace Quillmark
