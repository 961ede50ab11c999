#pragma once

#include "WbnSvcCltKeyring.h"

// The desktop keyring through QtKeychain (the Secret Service or KWallet), under the service
// name "Ombrix Wbn3" and the user id as the key. Never falls back to a plain file.
class CWbnSvcCltKeychain : public IWbnSvcCltKeyring {
public:
    bool Write(const std::string& id, const std::string& password) override;
    std::optional<std::string> Read(const std::string& id) override;
    void Remove(const std::string& id) override;
};
