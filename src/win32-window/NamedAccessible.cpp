/*
 * Answers accessibility requests for a control by wrapping the system's standard accessible object
 * and replacing just the name of the control itself. A request enters through answer, which
 * creates the standard object, hands it to a new wrapper and turns the wrapper into a message
 * result. From then on the client's references keep the wrapper alive, and the wrapper keeps the
 * standard object alive. Calls other than the name query and the reference counting go on to that
 * object, with arguments and result codes unchanged.
 */
#include "NamedAccessible.h"

#include <utility>

namespace zentu {

namespace {

// CHILDID_SELF is 0, so the type must be checked as well: lVal means something only when vt is
// VT_I4.
bool isSelf(const VARIANT &child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

} // namespace

LRESULT NamedAccessible::answer(HWND control, WPARAM wParam, LPARAM lParam,
                                const std::wstring &name) {
    // The object id is a 32-bit value, so it is compared at that width: an lParam of
    // 0x00000000FFFFFFFC in a 64-bit process becomes -4, which is OBJID_CLIENT.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT)
        return 0;
    IAccessible *standard = nullptr;
    // Leaving here on failure or a null pointer means that m_standard is never null, which the
    // forwarding methods rely on.
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void **>(&standard))) ||
        !standard)
        return 0;
    auto *named = new NamedAccessible(standard, name);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
    // Gives up the reference the object was born with. On success the system holds its own; on
    // failure the count falls from 1 to 0 and the wrapper goes, taking the standard object with
    // it.
    named->Release();
    // LresultFromObject reports failure as a negative error code, which must not reach the client
    // as an object.
    return result > 0 ? result : 0;
}

// Takes over the caller's reference to standard without another AddRef; the destructor gives it
// back.
NamedAccessible::NamedAccessible(IAccessible *standard, std::wstring name)
    : m_standard(standard), m_name(std::move(name)) {}

NamedAccessible::~NamedAccessible() {
    m_standard->Release();
}

HRESULT NamedAccessible::QueryInterface(REFIID id, void **object) {
    if (!object)
        return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible *>(this);
        // COM hands out each interface pointer with a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    // The standard object's other faces (its window, its children): it answers for itself.
    return m_standard->QueryInterface(id, object);
}

ULONG NamedAccessible::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG NamedAccessible::Release() {
    // The count is kept in a local because m_references is gone after the delete.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT NamedAccessible::GetTypeInfoCount(UINT *count) {
    return m_standard->GetTypeInfoCount(count);
}

HRESULT NamedAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) {
    return m_standard->GetTypeInfo(index, locale, info);
}

HRESULT NamedAccessible::GetIDsOfNames(REFIID id, LPOLESTR *names, UINT count, LCID locale,
                                       DISPID *ids) {
    return m_standard->GetIDsOfNames(id, names, count, locale, ids);
}

HRESULT NamedAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                                UINT *argumentError) {
    return m_standard->Invoke(member, id, locale, flags, parameters, result, exception,
                              argumentError);
}

HRESULT NamedAccessible::get_accParent(IDispatch **parent) {
    return m_standard->get_accParent(parent);
}

HRESULT NamedAccessible::get_accChildCount(long *count) {
    return m_standard->get_accChildCount(count);
}

HRESULT NamedAccessible::get_accChild(VARIANT child, IDispatch **object) {
    return m_standard->get_accChild(child, object);
}

HRESULT NamedAccessible::get_accName(VARIANT child, BSTR *name) {
    // Child elements keep the names the standard object gives them.
    if (!isSelf(child))
        return m_standard->get_accName(child, name);
    if (!name)
        return E_POINTER;
    *name = SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
    // The caller frees the string. An empty name still yields an allocated, zero-length string and
    // S_OK; null means that memory ran out.
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT NamedAccessible::get_accValue(VARIANT child, BSTR *value) {
    return m_standard->get_accValue(child, value);
}

HRESULT NamedAccessible::get_accDescription(VARIANT child, BSTR *description) {
    return m_standard->get_accDescription(child, description);
}

HRESULT NamedAccessible::get_accRole(VARIANT child, VARIANT *role) {
    return m_standard->get_accRole(child, role);
}

HRESULT NamedAccessible::get_accState(VARIANT child, VARIANT *state) {
    return m_standard->get_accState(child, state);
}

HRESULT NamedAccessible::get_accHelp(VARIANT child, BSTR *help) {
    return m_standard->get_accHelp(child, help);
}

HRESULT NamedAccessible::get_accHelpTopic(BSTR *file, VARIANT child, long *topic) {
    return m_standard->get_accHelpTopic(file, child, topic);
}

HRESULT NamedAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) {
    return m_standard->get_accKeyboardShortcut(child, shortcut);
}

HRESULT NamedAccessible::get_accFocus(VARIANT *child) {
    return m_standard->get_accFocus(child);
}

HRESULT NamedAccessible::get_accSelection(VARIANT *children) {
    return m_standard->get_accSelection(children);
}

HRESULT NamedAccessible::get_accDefaultAction(VARIANT child, BSTR *action) {
    return m_standard->get_accDefaultAction(child, action);
}

HRESULT NamedAccessible::accSelect(long flags, VARIANT child) {
    return m_standard->accSelect(flags, child);
}

HRESULT NamedAccessible::accLocation(long *left, long *top, long *width, long *height,
                                     VARIANT child) {
    return m_standard->accLocation(left, top, width, height, child);
}

HRESULT NamedAccessible::accNavigate(long direction, VARIANT start, VARIANT *end) {
    return m_standard->accNavigate(direction, start, end);
}

HRESULT NamedAccessible::accHitTest(long left, long top, VARIANT *child) {
    return m_standard->accHitTest(left, top, child);
}

HRESULT NamedAccessible::accDoDefaultAction(VARIANT child) {
    return m_standard->accDoDefaultAction(child);
}

// Leaves m_name alone, so get_accName goes on giving the control the name set at construction.
HRESULT NamedAccessible::put_accName(VARIANT child, BSTR name) {
    return m_standard->put_accName(child, name);
}

HRESULT NamedAccessible::put_accValue(VARIANT child, BSTR value) {
    return m_standard->put_accValue(child, value);
}

} // namespace zentu
