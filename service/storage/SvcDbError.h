#pragma once

#include <stdexcept>
#include <string>

#include "SvcStatus.h"

// A failed database call inside the storage library. It never leaves the library: the storage
// catches it where an operation enters and returns its status instead.
class CSvcDbError : public std::runtime_error {
public:
    CSvcDbError(ESvcError error, const std::string& message) : std::runtime_error(message), m_error(error) {}
    ESvcError Error() const { return m_error; }
    SSvcStatus Status() const { return {m_error, what()}; }

private:
    ESvcError m_error;
};
