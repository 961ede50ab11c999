#pragma once

#include <optional>
#include <string>

// Where saved passwords live: the desktop keyring, never the settings file. Calls come on the
// interface thread and may wait for the keyring's answer.
class IWbnSvcCltKeyring {
public:
    virtual ~IWbnSvcCltKeyring() = default;

    // False when no keyring answered or it refused; nothing is then stored.
    virtual bool Write(const std::string& id, const std::string& password) = 0;
    // The password saved for id; nothing when none is saved or no keyring answered.
    virtual std::optional<std::string> Read(const std::string& id) = 0;
    virtual void Remove(const std::string& id) = 0;
};
