// wbn-svcd as a process: an account made with its command line, a log-in from the user-service
// client library trusting the certificate the service made for itself, SIGTERM, and a second
// start that keeps the data and the certificate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ZELUsrCltIF.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A running wbn-svcd with its standard output read line by line.
class CServiceProcess {
public:
    ~CServiceProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }

    bool Start(const std::vector<std::string>& args, const std::string& errFile) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char*> argv;
        std::string program = WBN_SVCD;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFd[1]);
        m_out = pipeFd[0];
        return rc == 0;
    }

    // The output up to a line containing what (within the time); empty when it never came.
    std::string ReadUntil(const std::string& what, int timeoutMs = 60000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_text.find(what) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{m_out, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return "";
            char buf[512];
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) return "";
            m_text.append(buf, static_cast<size_t>(n));
        }
        const size_t end = m_text.find('\n', m_text.find(what));
        return m_text.substr(0, end);
    }

    // Sends SIGTERM and waits; the exit status, or -1 when it did not end normally.
    int Stop() {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Output() const { return m_text; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
};

// Runs a wbn-svcd command with input on its standard input; its exit status.
int RunCommand(const std::string& args, const std::string& input) {
    FILE* p = popen((std::string(WBN_SVCD) + " " + args + " >/dev/null").c_str(), "w");
    if (!p) return -1;
    fwrite(input.data(), 1, input.size(), p);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t PortOf(const std::string& output) {
    const size_t at = output.rfind(':');
    return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(output.substr(at + 1)));
}

std::string FingerprintOf(const std::string& output) {
    const std::string key = "SHA-256 fingerprint: ";
    const size_t at = output.find(key);
    return at == std::string::npos ? "" : output.substr(at + key.size(), 95);
}

// Record codes of a run of service message records (code, length, data; big-endian).
std::vector<int> RecordCodes(const CCmnData& data) {
    std::vector<int> codes;
    const unsigned char* p = data.Data();
    int pos = 0;
    while (p && pos + 8 <= data.Size()) {
        const int code = p[pos] << 24 | p[pos + 1] << 16 | p[pos + 2] << 8 | p[pos + 3];
        const int len = p[pos + 4] << 24 | p[pos + 5] << 16 | p[pos + 6] << 8 | p[pos + 7];
        if (len < 0 || len > data.Size() - pos - 8) break;
        codes.push_back(code);
        pos += 8 + len;
    }
    return codes;
}

}  // namespace

TEST(SvcProcess, AccountLogInStopAndStartAgainWithTheDataKept) {
    setenv("WBN_SVCD_TEST_HASH_COST", "minimum", 1);
    char name[] = "/tmp/svcproc-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string data = dir + "/data";
    ASSERT_EQ(RunCommand("user add alice --data " + data, "s3cret\n"), 0);

    std::string fingerprint;
    for (int round = 0; round < 2; ++round) {
        CServiceProcess service;
        ASSERT_TRUE(service.Start({"--listen", "127.0.0.1:0", "--data", data}, dir + "/stderr.txt"));
        const std::string started = service.ReadUntil("listening on");
        ASSERT_FALSE(started.empty()) << service.Output();
        const uint16_t port = PortOf(started);
        ASSERT_NE(port, 0);
        // The first start makes the certificate; the second uses it again.
        EXPECT_NE(started.find(data + "/cert.pem"), std::string::npos) << started;
        EXPECT_EQ(started.find("made now") != std::string::npos, round == 0) << started;
        if (round == 0) fingerprint = FingerprintOf(started);
        EXPECT_EQ(FingerprintOf(started), fingerprint);

        {
            CZELUsrCltIF client;
            client.SetServer("127.0.0.1", port);
            ASSERT_TRUE(client.SetTrust((data + "/cert.pem").c_str()));
            ASSERT_TRUE(client.Login("alice", "s3cret")) << client.GetLastErrorCode();
            ASSERT_EQ(client.GetAnswerCode(), 0) << client.GetAnswerMsg();
            if (round == 0) {
                // A first log-in has no handle name yet; the name chosen now is kept.
                EXPECT_EQ(client.GetHandle(), "");
                ASSERT_TRUE(client.SetHandle("Alice"));
                EXPECT_EQ(client.GetAnswerCode(), 0);
            }
            EXPECT_EQ(client.GetHandle(), "Alice");
            const unsigned char first[] = {0, 0, 0, 1, 0, 0,
                                           0, 4, 0, 0, 0, static_cast<unsigned char>(client.GetUserNo())};
            CCmnData answer;
            ASSERT_TRUE(client.LoginService(101, 0x1000000, first, sizeof first, &answer));
            EXPECT_EQ(client.GetAnswerCode(), 0);
            EXPECT_EQ(RecordCodes(answer), std::vector<int>{2});  // the salon list
            ASSERT_TRUE(client.RoomIn(nullptr, 0, nullptr));
            EXPECT_EQ(client.GetAnswerCode(), 0);
            client.Logout();
        }
        EXPECT_EQ(service.Stop(), 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
