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
//
// Node-API's own answer, a type tag (napi_type_tag_object at creation, napi_check_object_type_tag
// before napi_unwrap), was measured against this set and is slower on the path that matters:
// the check is a second host call per field read, and tagging a third per instance. Reading
// `line` of 10,000 parsed Message instances (Node.js 20, x86-64, medians of 5 interleaved runs of
// 20 timed rounds, on a shared machine): 170 ns a read through this set, 306 ns with a type tag;
// all four fields: 362 against 483 ns a field; parseJson: 2.49 against 2.82 µs an entry.

namespace msgscan::napi {

void enter_live_record(const void* record) noexcept;
void remove_live_record(const void* record) noexcept;
bool is_live_record(const void* native) noexcept;

}  // namespace msgscan::napi
