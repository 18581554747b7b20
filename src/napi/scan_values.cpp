#include "napi/scan_values.h"

#include "napi/host_api.h"
#include "napi/scan_scratch.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::napi {

Result<napi_value, Failure> string_from_utf8(napi_env env, std::string_view bytes, bool ascii,
                                             GrowableBuffer<char16_t>& units,
                                             std::string_view reason) noexcept {
  napi_value string = nullptr;
  napi_status status = napi_ok;
  if (ascii) {
    status = host<"napi_create_string_latin1">(env, bytes.data(), bytes.size(), &string);
  } else {
    if (!fit(units, bytes.size() + 1)) return out_of_memory;
    const std::size_t size = utf8_to_utf16(bytes, units.data());
    status = host<"napi_create_string_utf16">(env, units.data(), size, &string);
  }
  MSGSCAN_TRY(status, reason);
  return string;
}

}  // namespace msgscan::napi
