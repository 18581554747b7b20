#pragma once
// Reading a whole file into one validated UTF-8 text.
//
// The buffer is reserved at the size the file's metadata gives and grown only if the file turns
// out longer. Errors have the status GenericFailure and their message: the system's description of
// an error number followed by " (os error N)", "file name contained an unexpected NUL byte", "out
// of memory", or "stream did not contain valid UTF-8" (checked over the whole content once it is
// read; a read error is reported first). Content beyond 4 GiB - 1 bytes, which 32-bit columns
// cannot address, fails with a message naming that limit, before more than the limit is held: at
// once when the metadata gives a larger size, on the first byte past it otherwise (devices, pipes,
// files that grow). The file is closed on every way out.

#include <string_view>

#include "napi/module_error.h"
#include "napi/owned_text.h"

namespace msgscan::napi {

// `path` is used as bytes; a relative path is resolved against the current directory.
ModuleResult<OwnedText> read_whole_file(std::string_view path) noexcept;

}  // namespace msgscan::napi
