/*
 * Runs wbn-svcd as a child process for tests, with its standard output on a pipe the test reads
 * and its standard error appended to a file. The child is ended with SIGTERM through Stop or with
 * SIGKILL through Kill. Start must come before ReadUntil, Stop or Kill. m_pid is -1 whenever no
 * child is known, so a second Stop or Kill does nothing, and m_text gathers all output read since
 * the last Start.
 */
#include "SvcServiceProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

CSvcServiceProcess::~CSvcServiceProcess() {
    // A child still running is killed, so a failing test leaves no process behind.
    Kill();
    if (m_out >= 0) close(m_out);
}

bool CSvcServiceProcess::Start(const std::vector<std::string>& args, const std::string& errFile) {
    if (m_out >= 0) close(m_out);
    m_out = -1;
    m_text.clear();
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write end becomes stdout and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    std::vector<char*> argv;
    std::string program = m_program;
    // argv points into local copies because posix_spawn takes char*, and the strings live until
    // the call returns.
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read sees end of file once the child's stdout closes.
    close(pipeFd[1]);
    m_out = pipeFd[0];
    if (rc != 0) m_pid = -1;
    return rc == 0;
}

std::string CSvcServiceProcess::ReadUntil(const std::string& what, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reads in chunks until the text appears. On timeout, a poll failure or end of file it returns
    // empty, and what was read stays in m_text for Output.
    while (m_text.find(what) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd p{m_out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return "";
        char buf[512];
        const ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0) return "";
        m_text.append(buf, static_cast<size_t>(n));
    }
    // Everything up to the end of the line containing what; if that line has no newline yet, the
    // whole text.
    const size_t end = m_text.find('\n', m_text.find(what));
    return m_text.substr(0, end);
}

int CSvcServiceProcess::Stop() {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CSvcServiceProcess::Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

uint16_t CSvcServiceProcess::PortOf(const std::string& output) {
    // The port follows the last colon, so a line ending "::1:7000" still gives 7000.
    const size_t at = output.rfind(':');
    return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(output.substr(at + 1)));
}

int CSvcServiceProcess::RunCommand(const std::string& program, const std::string& args,
                                   const std::string& input) {
    // Runs through the shell with the output discarded; the input is written to its stdin, and
    // pclose waits for it to exit.
    FILE* p = popen((program + " " + args + " >/dev/null").c_str(), "w");
    if (!p) return -1;
    fwrite(input.data(), 1, input.size(), p);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
