#pragma once

// Diagnostic output of the libraries. Off by default; WBN_DEBUG=1 in the environment sends
// the lines to standard error. A sink installed with CmnDebugSetSink receives every line
// instead (tests capture the engine's diagnostics this way).
using CmnDebugSink = void (*)(const char* line, void* user);

void CmnDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CmnDebugSetSink(CmnDebugSink sink, void* user);
bool CmnDebugIsEnabled();
