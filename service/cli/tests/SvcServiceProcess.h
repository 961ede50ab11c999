#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// wbn-svcd run as a program by a test: started with its standard output read line by line and
// its standard error appended to a file; stopped with SIGTERM, or killed.
class CSvcServiceProcess {
public:
    explicit CSvcServiceProcess(std::string program) : m_program(std::move(program)) {}
    ~CSvcServiceProcess();
    CSvcServiceProcess(const CSvcServiceProcess&) = delete;
    CSvcServiceProcess& operator=(const CSvcServiceProcess&) = delete;

    bool Start(const std::vector<std::string>& args, const std::string& errFile);
    // The output up to a line containing what (within the time); empty when it never came.
    std::string ReadUntil(const std::string& what, int timeoutMs = 60000);
    // Sends SIGTERM and waits; the exit status, or -1 when it did not end normally.
    int Stop();
    // SIGKILL: the process gets no chance to finish anything.
    void Kill();
    const std::string& Output() const { return m_text; }

    // The port of a "listening on HOST:PORT" line.
    static uint16_t PortOf(const std::string& output);
    // Runs `program args` with input on its standard input (output discarded); its exit status.
    static int RunCommand(const std::string& program, const std::string& args, const std::string& input);

private:
    const std::string m_program;
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
};
