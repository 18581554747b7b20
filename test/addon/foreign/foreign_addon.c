// Another addon that wraps its own objects, as a database handle or an image would, for the tests
// that hand such objects to msgscan's accessors. wrap(object, kind) wraps `object` around:
//   "bogus": an address that maps nothing (0x41414141414), never dereferenced by this addon;
//   "null":  a null pointer;
//   "block": 64 bytes of its own, filled with 'F', released by its finalizer with free().
// peek(object) gives the 64 bytes of a "block" object as a string, to show they are untouched.
// Built by the test build only.

#include <node_api.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum { block_size = 64 };

static void release_block(napi_env env, void* data, void* hint) {
  (void)env;
  (void)hint;
  free(data);
}

static napi_value wrap(napi_env env, napi_callback_info info) {
  size_t argc = 2;
  napi_value argv[2];
  char kind[16] = {0};
  size_t length = 0;
  if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok ||
      napi_get_value_string_utf8(env, argv[1], kind, sizeof kind, &length) != napi_ok) {
    napi_throw_error(env, NULL, "wrap(object, kind)");
    return NULL;
  }
  void* native = NULL;
  napi_finalize finalize = NULL;
  if (strcmp(kind, "bogus") == 0) {
    native = (void*)(uintptr_t)0x41414141414ull;
  } else if (strcmp(kind, "block") == 0) {
    native = malloc(block_size);
    if (native == NULL) return NULL;
    memset(native, 'F', block_size);
    finalize = release_block;
  } else if (strcmp(kind, "null") != 0) {
    napi_throw_error(env, NULL, "kind is bogus, null or block");
    return NULL;
  }
  if (napi_wrap(env, argv[0], native, finalize, NULL, NULL) != napi_ok) {
    if (finalize != NULL) free(native);
    napi_throw_error(env, NULL, "napi_wrap failed");
    return NULL;
  }
  return argv[0];
}

static napi_value peek(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value object;
  void* native = NULL;
  napi_value result = NULL;
  if (napi_get_cb_info(env, info, &argc, &object, NULL, NULL) != napi_ok ||
      napi_unwrap(env, object, &native) != napi_ok) {
    napi_throw_error(env, NULL, "peek(block object)");
    return NULL;
  }
  napi_create_string_latin1(env, (const char*)native, block_size, &result);
  return result;
}

NAPI_MODULE_INIT(/* napi_env env, napi_value exports */) {
  napi_value function;
  napi_create_function(env, "wrap", NAPI_AUTO_LENGTH, wrap, NULL, &function);
  napi_set_named_property(env, exports, "wrap", function);
  napi_create_function(env, "peek", NAPI_AUTO_LENGTH, peek, NULL, &function);
  napi_set_named_property(env, exports, "peek", function);
  return exports;
}
