#pragma once

#include <functional>
#include <string>

// The service's log: one line per event worth knowing afterwards (start, stop, log-ins, refused
// requests, disconnected offenders), with the UTC time, to standard error unless a sink is set.
// Any thread may write; lines never mix.
class CSvcLog {
public:
    enum ELevel { Info, Warning, Error };
    using Sink = std::function<void(ELevel level, const std::string& line)>;

    static void Write(ELevel level, const std::string& text);
    static void Note(const std::string& text) { Write(Info, text); }
    static void Warn(const std::string& text) { Write(Warning, text); }
    static void Fail(const std::string& text) { Write(Error, text); }

    // Replaces where lines go (tests collect them); an empty sink restores standard error.
    static void SetSink(Sink sink);
    // Info lines are dropped unless enabled (the service enables them; tests keep them quiet).
    static void SetVerbose(bool verbose);
};
