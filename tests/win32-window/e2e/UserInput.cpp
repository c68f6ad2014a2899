/*
 * Turns key names, text and mouse clicks into SendInput events, and puts text on the clipboard.
 * pressKeys() and typeText() each work out a virtual key with its modifiers and hand them to
 * strike(), which sends single events through sendKey(). typeCharacters() goes past virtual keys
 * and sends the character codes themselves. Names and characters that have no key throw
 * std::invalid_argument, and events the system does not accept throw std::runtime_error.
 */
#include "UserInput.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentu::e2e {

namespace {

// Lets the tool take in each event before the next, as a typing user does.
constexpr DWORD KeyPause = 15;

// These keys share scan codes with the numeric keypad, and the extended flag is what tells the two
// apart.
bool isExtended(WORD key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
        return true;
    default:
        return false;
    }
}

void sendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (isExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    if (SendInput(1, &input, sizeof input) != 1)
        throw std::runtime_error("SendInput refused a key");
    Sleep(KeyPause);
}

// A key with modifiers held around it.
void strike(WORD key, const std::vector<WORD> &modifiers) {
    for (WORD modifier : modifiers)
        sendKey(modifier, false);
    sendKey(key, false);
    sendKey(key, true);
    // Modifiers are released in reverse order, so the first one pressed is held around all the
    // others.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        sendKey(*it, true);
}

WORD keyNamed(const std::string &name) {
    static const struct {
        const char *name;
        WORD key;
    } keys[] = {{"Tab", VK_TAB},     {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},
                {"Up", VK_UP},       {"Down", VK_DOWN},     {"Left", VK_LEFT},
                {"Right", VK_RIGHT}, {"F4", VK_F4},         {"BackSpace", VK_BACK}};
    for (const auto &entry : keys) {
        if (name == entry.name)
            return entry.key;
    }
    // The virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" gives
    // 0x41, the A key.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
    throw std::invalid_argument("no key named " + name);
}

} // namespace

void pressKeys(std::string_view keys) {
    std::size_t start = 0;
    while (start < keys.size()) {
        std::size_t end = keys.find(' ', start);
        if (end == std::string_view::npos)
            end = keys.size();
        std::string chord(keys.substr(start, end - start));
        // Steps over the blank; after the last chord this lies beyond the end and stops the loop.
        // Two blanks in a row give an empty chord, which is skipped.
        start = end + 1;
        if (chord.empty())
            continue;
        std::vector<WORD> modifiers;
        // Takes one modifier off the front per turn: "ctrl+shift+Tab" gives ctrl, then shift, and
        // leaves "Tab" as the key.
        for (std::size_t plus; (plus = chord.find('+')) != std::string::npos;) {
            const std::string modifier = chord.substr(0, plus);
            chord.erase(0, plus + 1);
            if (modifier == "shift")
                modifiers.push_back(VK_SHIFT);
            else if (modifier == "ctrl")
                modifiers.push_back(VK_CONTROL);
            else if (modifier == "alt")
                modifiers.push_back(VK_MENU);
            else
                throw std::invalid_argument("no modifier named " + modifier);
        }
        // An upper-case letter is the letter with Shift.
        if (chord.size() == 1 && std::isupper(static_cast<unsigned char>(chord[0])))
            modifiers.push_back(VK_SHIFT);
        // keyNamed() runs before strike() presses anything, so an unknown name leaves no modifier
        // held down. Chords earlier in the string have already been sent by then.
        strike(keyNamed(chord), modifiers);
    }
}

void typeText(std::string_view text) {
    for (char c : text) {
        // The low byte is the virtual key and the high byte the shift state. On a US layout "A"
        // gives 0x141: bit 0x100 asks for Shift, and 0x41 is the key.
        const SHORT scan = VkKeyScanA(c);
        if (scan == -1)
            throw std::invalid_argument(std::string("no key types ") + c);
        std::vector<WORD> modifiers;
        if (scan & 0x100)
            modifiers.push_back(VK_SHIFT);
        if (scan & 0x200)
            modifiers.push_back(VK_CONTROL);
        if (scan & 0x400)
            modifiers.push_back(VK_MENU);
        strike(LOBYTE(scan), modifiers);
    }
}

void typeCharacters(std::wstring_view text) {
    for (wchar_t c : text) {
        INPUT inputs[2]{};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        // wVk stays 0, as KEYEVENTF_UNICODE requires, and wScan carries a UTF-16 unit. A character
        // outside the basic plane is two units and so goes out as two presses.
        inputs[0].ki.wScan = inputs[1].ki.wScan = static_cast<WORD>(c);
        inputs[0].ki.dwFlags = KEYEVENTF_UNICODE;
        inputs[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        if (SendInput(2, inputs, sizeof inputs[0]) != 2)
            throw std::runtime_error("SendInput refused a character");
        Sleep(KeyPause);
    }
}

bool copyToClipboard(std::wstring_view text) {
    // The clipboard takes only movable memory, and CF_UNICODETEXT ends at a null character, hence
    // the extra unit.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory)
        return false;
    auto *copy = static_cast<wchar_t *>(GlobalLock(memory));
    text.copy(copy, text.size());
    copy[text.size()] = L'\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    // Once SetClipboardData succeeds the system owns the memory; only after a failure is it still
    // ours to free.
    if (!put)
        GlobalFree(memory);
    return put;
}

void clickAt(POINT point) {
    SetCursorPos(point.x, point.y);
    Sleep(50);
    // With no move flag and no coordinates, the button events act where SetCursorPos left the
    // pointer.
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(2, inputs, sizeof inputs[0]) != 2)
        throw std::runtime_error("SendInput refused a click");
}

void moveMouseAway() {
    SetCursorPos(0, 0);
}

} // namespace zentu::e2e
