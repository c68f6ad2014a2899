/*
 * Asks a window's client object for its name and role over COM, which the constructor starts on
 * the calling thread, and lets go of the object before returning plain copies.
 */
#include "AccessibilityClient.h"

#include <objbase.h>
#include <oleacc.h>

namespace zentu::e2e {

namespace {

std::string hex(HRESULT result) {
    char text[16];
    // At most 11 bytes with the terminator, as in 0x80004005.
    wsprintfA(text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

} // namespace

AccessibilityClient::AccessibilityClient() {
    // S_FALSE, COM already running on this thread, counts as success and also needs its
    // CoUninitialize.
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

AccessibilityClient::~AccessibilityClient() {
    if (m_initialised)
        CoUninitialize();
}

std::optional<AccessibleFacts> AccessibilityClient::read(HWND window, std::string &failure) const {
    IAccessible *object = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void **>(&object));
    if (FAILED(found) || !object) {
        failure = "AccessibleObjectFromWindow: " + hex(found);
        return std::nullopt;
    }
    AccessibleFacts facts;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT named = object->get_accName(self, &name);
    // S_FALSE means the object has no name, so hasName stays false.
    if (named == S_OK && name) {
        facts.hasName = true;
        facts.name.assign(name, SysStringLen(name));
    }
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    // A role may also come as a string; it then stays 0, and VariantClear frees the string.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        facts.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return facts;
}

} // namespace zentu::e2e
