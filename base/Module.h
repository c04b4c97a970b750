#pragma once

/// Marks a function that a module offers.
#define LX_EXPORT extern "C" __attribute__((visibility("default")))

/// The address of `symbol` in the module lib/<name>.so, which is loaded on first use and stays loaded.
/// Throws EFileError when the module, or a library that it needs, is missing.
void* FindInModule(const char* name, const char* symbol);

template <class TFunction> TFunction* ModuleFunction(const char* name, const char* symbol) {
    return reinterpret_cast<TFunction*>(FindInModule(name, symbol));
}
