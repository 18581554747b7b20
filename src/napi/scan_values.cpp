#include "napi/scan_values.h"

#include <cstring>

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

ModuleResult<napi_value> uint32_array(napi_env env,
                                      std::initializer_list<std::span<const std::uint32_t>> parts,
                                      std::string_view what) noexcept {
  std::size_t count = 0;
  for (const std::span<const std::uint32_t> part : parts) count += part.size();
  void* data = nullptr;
  napi_value buffer = nullptr;
  napi_value array = nullptr;
  MSGSCAN_TRY(host<"napi_create_arraybuffer">(env, count * sizeof(std::uint32_t), &data, &buffer),
              what);
  auto* out = static_cast<std::uint32_t*>(data);
  for (const std::span<const std::uint32_t> part : parts) {
    if (!part.empty()) std::memcpy(out, part.data(), part.size_bytes());
    out += part.size();
  }
  MSGSCAN_TRY(host<"napi_create_typedarray">(env, napi_uint32_array, count, buffer, 0, &array),
              what);
  return array;
}

}  // namespace msgscan::napi
