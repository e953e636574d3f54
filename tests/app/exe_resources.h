// Reading hitscope.exe's resources from a test: the exe mapped as a data file (no code runs),
// and one resource's bytes.
#pragma once
#include <windows.h>
#include <string>

// hitscope.exe beside the test exe is the same target built for the test architecture, with
// the same resources as the product; a data-file mapping needs the architectures to match.
class DataFileModule {
public:
    explicit DataFileModule(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~DataFileModule()
    {
        if (module_)
            FreeLibrary(module_);
    }
    DataFileModule(const DataFileModule&) = delete;
    DataFileModule& operator=(const DataFileModule&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// The bytes of one resource, or an empty string when it is missing.
inline std::string ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC info = FindResourceA(module, name, type);
    if (!info)
        return std::string();
    HGLOBAL loaded = LoadResource(module, info);
    const char* bytes = loaded ? (const char*)LockResource(loaded) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module, info)) : std::string();
}
