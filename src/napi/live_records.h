#pragma once
// The native records that this module has wrapped and the host has not yet finalised.
//
// napi_unwrap gives back whatever pointer any addon wrapped into an object, so an accessor that
// followed it could read another addon's memory as a record, or free it with our allocator. An
// accessor acts on the pointer only once it is found here; the lookup compares the address and
// never dereferences it. A record is entered when it is wrapped and removed when it is
// finalised. Each environment runs, and finalises, on its own thread, so the set is per thread
// and takes no lock; it is released whenever it empties (a worker's last record goes when the
// worker's environment is torn down), and its handle has no destructor that could run before a
// late finalizer.

namespace msgscan::napi {

void enter_live_record(const void* record) noexcept;
void remove_live_record(const void* record) noexcept;
bool is_live_record(const void* native) noexcept;

}  // namespace msgscan::napi
