#pragma once
// MSGSCAN_EXPORT(name): a C function that the WebAssembly module exports under `name`.

#define MSGSCAN_EXPORT(name) extern "C" [[clang::export_name(name)]]
