// The message queue: order, WM_QUIT, filters, dispatch and TranslateMessage.
#include "window_fixture.h"

namespace {

using ::testing::ElementsAre;

using Queue = WindowTest;

// Strips the messages down to their numbers and keeps their order, so one ElementsAre checks both
// which messages came and in what sequence.
std::vector<UINT> messages_of(const std::vector<MSG>& taken)
{
    std::vector<UINT> messages;
    for (const MSG& m : taken) {
        messages.push_back(m.message);
    }
    return messages;
}

// The quit is requested before the three posts and still has to come after them: it waits until no
// posted message is left, then arrives once with the exit code in wParam.
TEST_F(Queue, PostedMessagesComeOutInOrderAndQuitComesLast)
{
    HWND window = create_window();
    // Asked for first on purpose. A queue that stored the quit like a posted message would hand it
    // out at index 0 and fail the order check below.
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 11, 12));
    // A null window makes this a thread message. It keeps its place between the two window
    // messages and comes out with a null hwnd.
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessageW(window, WM_USER + 3, 0, 0));

    const std::vector<MSG> taken = take_all();
    // An ASSERT, because the checks below index taken[0] to taken[3] and would read past the end
    // of a shorter vector.
    ASSERT_THAT(messages_of(taken), ElementsAre(WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_QUIT));
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_EQ(taken[0].wParam, 11u);
    EXPECT_EQ(taken[0].lParam, 12);
    EXPECT_EQ(taken[1].hwnd, nullptr);
    EXPECT_EQ(taken[3].hwnd, nullptr);
    EXPECT_EQ(taken[3].wParam, 7u);

    MSG msg = {};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

// WM_QUIT carries no window, so the usual translate and dispatch steps have to pass over it: zero
// from both, and nothing recorded by the window procedure.
TEST_F(Queue, QuitReachesNoWindowProcedure)
{
    // The window is there so that a procedure exists which could be called by mistake.
    // create_window clears the record of its creation, so sent() is empty at the start.
    create_window();
    PostQuitMessage(3);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(TranslateMessage(&msg));
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_TRUE(sent().empty());
}

// Each message is looked at with PM_NOREMOVE and then taken with PM_REMOVE, and both calls must
// give the same one. The pending quit follows the same rule: looking at it must not use it up.
TEST_F(Queue, NoRemoveLeavesTheMessageAndTheQuit)
{
    HWND window = create_window();
    PostMessageW(window, WM_USER, 0, 0);
    PostQuitMessage(5);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The exit code has to survive the earlier look at the quit, so it is read from the copy that
    // was finally removed.
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Takes messages out of posting order by window and by range, and checks that those passed over
// stay in the queue. The quit is the exception that no filter here holds back.
TEST_F(Queue, FiltersByWindowAndRangeButNotQuit)
{
    HWND first = create_window();
    HWND second = create_window();
    PostMessageW(first, WM_USER, 0, 0);
    PostMessageW(second, WM_USER + 1, 0, 0);
    PostMessageW(second, WM_USER + 5, 0, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    // The range runs from WM_USER + 2 to WM_USER + 9. The older WM_USER of the first window is
    // still waiting but lies below it, so WM_USER + 5 is the match.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    // Both messages of the second window are gone by now. The one left belongs to the first
    // window, so this filter finds nothing, while the unfiltered call below still gets it.
    EXPECT_FALSE(PeekMessageW(&msg, second, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);

    PostQuitMessage(0);
    // Neither part of this filter fits the quit: it has no window, and WM_QUIT is outside the
    // range from WM_KEYDOWN to WM_KEYUP. It must come through all the same, or a loop that peeks
    // with a filter would not hear of it.
    ASSERT_TRUE(PeekMessageW(&msg, second, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

// Taking a message and delivering it are separate steps: the record stays empty until
// DispatchMessageW runs, which then passes on the window, wParam and lParam and returns the
// procedure's own answer.
TEST_F(Queue, DispatchCallsTheProcedureAndReturnsItsAnswer)
{
    HWND window = create_window();
    CREATESTRUCTW create = {}; // a message of this kind carries creation data
    const auto data = reinterpret_cast<LPARAM>(&create);
    // WM_NCCREATE suits this test because its scripted answer is TRUE, which can be told from the
    // zero that a dispatch without a procedure returns. lParam has to point at a live
    // CREATESTRUCTW, since the recording procedure copies the structure when lParam is not zero.
    PostMessageW(window, WM_NCCREATE, 4, data); // the recording procedure answers TRUE
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(sent().empty()) << "taking a message does not deliver it";
    EXPECT_EQ(DispatchMessageW(&msg), TRUE);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].window, window);
    EXPECT_EQ(sent()[0].wParam, 4u);
    EXPECT_EQ(sent()[0].lParam, data);

    // Without a window there is no procedure to call: the answer is zero and the record stays at
    // the one message from before.
    const MSG thread_message = {nullptr, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&thread_message), 0);
    EXPECT_EQ(sent().size(), 1u);
}

// A null message pointer or an unknown window handle gives a false or zero result and not a crash.
// PeekMessageW also sets a last error that tells the two cases apart.
TEST_F(Queue, BadArgumentsFailSafely)
{
    EXPECT_FALSE(PeekMessageW(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    MSG msg = {};
    // The handle belongs to no window. The filter must report that as an error, so that a caller
    // can tell it from an empty queue.
    EXPECT_FALSE(
        PeekMessageW(&msg, reinterpret_cast<HWND>(std::uintptr_t{0xBAD}), 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(DispatchMessageW(nullptr), 0);
    EXPECT_FALSE(TranslateMessage(nullptr));
}

// Takes the key message of a pushed key and translates it, as the program's loop does.
std::vector<MSG> press(HWND window, SDL_Scancode scancode)
{
    // The queue must be empty when press is called, since the first message taken is held to be
    // this key's. The result starts with the key message and goes on with what translation added:
    // size 1 means no character, size 2 means one, found at index 1. The key is not released, so a
    // modifier pressed this way stays held until the test pushes its key-up.
    WindowTest::push_key(window, scancode, true);
    MSG msg = {};
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    std::vector<MSG> taken = {msg};
    // A nonzero answer says only that this was a key message, not that a character was made, so
    // the queue may well be empty here.
    if (TranslateMessage(&msg)) {
        for (const MSG& m : WindowTest::take_all()) {
            taken.push_back(m);
        }
    }
    return taken;
}

// The character goes ahead of messages that were already waiting, so a program reads it directly
// after its key, whatever else was posted in between.
TEST_F(Queue, TranslateGivesTheCharacterNext)
{
    HWND window = create_window();
    push_key(window, SDL_SCANCODE_Q, true);
    // Posted before the translation. If WM_CHAR were added at the end of the queue, the order
    // below would be WM_USER, WM_CHAR.
    PostMessageW(window, WM_USER, 0, 0);
    MSG key = {};
    ASSERT_TRUE(PeekMessageW(&key, nullptr, 0, 0, PM_REMOVE));
    // This also proves that the key came out first: for WM_USER the answer would be zero.
    ASSERT_TRUE(TranslateMessage(&key));
    const std::vector<MSG> rest = take_all();
    ASSERT_THAT(messages_of(rest), ElementsAre(WM_CHAR, WM_USER));
    EXPECT_EQ(rest[0].wParam, static_cast<WPARAM>('q'));
    // The character keeps the lParam of the key that made it, with its repeat count and scan code.
    EXPECT_EQ(rest[0].lParam, key.lParam);
    EXPECT_EQ(rest[0].hwnd, window);
}

// Shift is followed through its own key messages. The events pushed here carry the default
// modifier state, so only the earlier key-down of Shift can turn g into G.
TEST_F(Queue, TranslateFollowsTheShiftKeys)
{
    HWND window = create_window();
    // No key-up is pushed until after the table, so each press up to that point is made with the
    // left Shift held.
    EXPECT_EQ(press(window, SDL_SCANCODE_LSHIFT).size(), 1u) << "shift makes no character";
    std::vector<MSG> taken = press(window, SDL_SCANCODE_G);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('G'));
    taken = press(window, SDL_SCANCODE_2);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('@'));
    // The shifted characters of the US layout. The keypad plus is included because Shift leaves it
    // as it is.
    const std::pair<SDL_Scancode, WPARAM> shifted[] = {
        {SDL_SCANCODE_SEMICOLON, ':'},  {SDL_SCANCODE_EQUALS, '+'},
        {SDL_SCANCODE_COMMA, '<'},      {SDL_SCANCODE_MINUS, '_'},
        {SDL_SCANCODE_PERIOD, '>'},     {SDL_SCANCODE_SLASH, '?'},
        {SDL_SCANCODE_GRAVE, '~'},      {SDL_SCANCODE_LEFTBRACKET, '{'},
        {SDL_SCANCODE_BACKSLASH, '|'},  {SDL_SCANCODE_RIGHTBRACKET, '}'},
        {SDL_SCANCODE_APOSTROPHE, '"'}, {SDL_SCANCODE_KP_PLUS, '+'}};
    for (const auto& [scancode, character] : shifted) {
        taken = press(window, scancode);
        ASSERT_EQ(taken.size(), 2u) << SDL_GetScancodeName(scancode);
        EXPECT_EQ(taken[1].wParam, character) << SDL_GetScancodeName(scancode);
    }

    push_key(window, SDL_SCANCODE_LSHIFT, false);
    // The key-up must leave the queue first, or press would take it in place of the key-down of G.
    take_all();
    taken = press(window, SDL_SCANCODE_G);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('g'));
}

// The left and right Shift (and Ctrl) are two keys: releasing one leaves the other held.
// Both Shifts have one virtual-key code and neither is an extended key; their scan codes
// tell them apart. The Ctrls differ by the extended flag.
TEST_F(Queue, TranslateTellsTheLeftAndRightModifiersApart)
{
    HWND window = create_window();
    // One sequence of modifier events, then one letter whose character shows whether a modifier
    // still counts as held.
    struct Case {
        const char* what;
        std::vector<std::pair<SDL_Scancode, bool>> before; // key, down
        SDL_Scancode letter;
        WPARAM character;
    };
    // For example, left down, right down, right up leaves the left Shift held, so G gives 'G'. A
    // single flag for both keys would be cleared by that key-up and give 'g'. With a Ctrl still
    // held, A gives 0x01 and not 'a'.
    const Case cases[] = {
        {"right Shift held", {{SDL_SCANCODE_RSHIFT, true}}, SDL_SCANCODE_G, 'G'},
        {"both Shifts down, the right one released",
         {{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_RSHIFT, true}, {SDL_SCANCODE_RSHIFT, false}},
         SDL_SCANCODE_G,
         'G'},
        {"both Shifts down, the left one released",
         {{SDL_SCANCODE_RSHIFT, true}, {SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_LSHIFT, false}},
         SDL_SCANCODE_G,
         'G'},
        {"both Shifts down, both released",
         {{SDL_SCANCODE_LSHIFT, true},
          {SDL_SCANCODE_RSHIFT, true},
          {SDL_SCANCODE_LSHIFT, false},
          {SDL_SCANCODE_RSHIFT, false}},
         SDL_SCANCODE_G,
         'g'},
        {"both Ctrls down, the right one released",
         {{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_RCTRL, true}, {SDL_SCANCODE_RCTRL, false}},
         SDL_SCANCODE_A,
         0x01},
        {"both Ctrls down, the left one released",
         {{SDL_SCANCODE_RCTRL, true}, {SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_LCTRL, false}},
         SDL_SCANCODE_A,
         0x01},
    };
    for (const Case& c : cases) {
        for (const auto& [scancode, down] : c.before) {
            push_key(window, scancode, down);
            // Each event is taken before the next is pushed, so the queue is empty when press
            // looks for the letter.
            take_all();
        }
        const std::vector<MSG> taken = press(window, c.letter);
        ASSERT_EQ(taken.size(), 2u) << c.what;
        EXPECT_EQ(taken[1].wParam, c.character) << c.what;
        // All four keys are released whatever the case pressed, so the next one starts with none
        // held.
        for (SDL_Scancode held :
             {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}) {
            push_key(window, held, false); // the thread's key state outlives the case
        }
        // Clears away these key-ups, which the press of a later case would otherwise take first.
        take_all();
    }
}

// The control characters of the US layout; a key with no such character makes none.
TEST_F(Queue, TranslateFollowsTheControlKeys)
{
    HWND window = create_window();
    struct Case {
        SDL_Scancode scancode;
        bool shift;
        // Optional because 0x00 is a real character here, made by Ctrl+Shift+2. Zero could not
        // also stand for no character.
        std::optional<WPARAM> character;
    };
    // Most of these are the ASCII code with only its low five bits kept: 'Z' is 0x5A and gives
    // 0x1A, '[' is 0x5B and gives 0x1B, and Shift+6, '^' or 0x5E, gives 0x1E. Return and Backspace
    // change instead, to '\n' and 0x7F, and Space stays a space.
    const Case cases[] = {
        {SDL_SCANCODE_A, false, 0x01},
        {SDL_SCANCODE_C, false, 0x03},
        {SDL_SCANCODE_Z, false, 0x1A},
        {SDL_SCANCODE_LEFTBRACKET, false, 0x1B},
        {SDL_SCANCODE_BACKSLASH, false, 0x1C},
        {SDL_SCANCODE_RIGHTBRACKET, false, 0x1D},
        {SDL_SCANCODE_NONUSBACKSLASH, false, 0x1C},
        {SDL_SCANCODE_RETURN, false, '\n'},
        {SDL_SCANCODE_BACKSPACE, false, 0x7F},
        {SDL_SCANCODE_SPACE, false, ' '},
        {SDL_SCANCODE_ESCAPE, false, 0x1B},
        {SDL_SCANCODE_2, true, 0x00},
        {SDL_SCANCODE_6, true, 0x1E},
        {SDL_SCANCODE_MINUS, true, 0x1F},
        {SDL_SCANCODE_1, false, std::nullopt},
        {SDL_SCANCODE_2, false, std::nullopt},
        {SDL_SCANCODE_7, true, std::nullopt},
        {SDL_SCANCODE_MINUS, false, std::nullopt},
        {SDL_SCANCODE_COMMA, false, std::nullopt},
        {SDL_SCANCODE_SEMICOLON, false, std::nullopt},
        {SDL_SCANCODE_TAB, false, std::nullopt},
        {SDL_SCANCODE_KP_PLUS, false, std::nullopt},
        {SDL_SCANCODE_KP_5, false, std::nullopt},
    };
    // The whole table runs once for each Ctrl key, since both must have the same effect.
    for (SDL_Scancode control : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}) {
        EXPECT_EQ(press(window, control).size(), 1u) << "control makes no character";
        for (const Case& c : cases) {
            if (c.shift) {
                press(window, SDL_SCANCODE_LSHIFT);
            }
            const std::vector<MSG> taken = press(window, c.scancode);
            // Shift is held for its own row only. Left down, it would change the result of the
            // rows that follow.
            if (c.shift) {
                push_key(window, SDL_SCANCODE_LSHIFT, false);
                take_all();
            }
            EXPECT_EQ(taken.size(), c.character ? 2u : 1u)
                << SDL_GetScancodeName(c.scancode) << (c.shift ? " with shift" : "");
            // The size check above does not stop the test, so the size is tested again before
            // taken[1] is read, and a failing row leaves the others to run.
            if (c.character && taken.size() == 2) {
                EXPECT_EQ(taken[1].wParam, *c.character)
                    << SDL_GetScancodeName(c.scancode) << (c.shift ? " with shift" : "");
            }
        }
        push_key(window, control, false);
        take_all();
    }
    // With both Ctrl keys released the same key must give its plain letter again, not 0x01.
    const std::vector<MSG> taken = press(window, SDL_SCANCODE_A);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('a')) << "control released";
}

// Caps Lock turns the letters, and only the letters, to the other case.
TEST_F(Queue, TranslateFollowsCapsLock)
{
    HWND window = create_window();
    // Caps Lock is read from SDL's modifier state, which belongs to the whole process. The guard
    // sets that one bit and clears it at the end of the scope, leaving the other modifiers alone,
    // so later tests do not inherit it.
    struct CapsLockOn {
        CapsLockOn() { SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() | KMOD_CAPS)); }
        ~CapsLockOn() { SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & ~KMOD_CAPS)); }
        // Not copyable, because the destructor of a copy would switch Caps Lock off while the
        // original is still in scope.
        CapsLockOn(const CapsLockOn&) = delete;
        CapsLockOn& operator=(const CapsLockOn&) = delete;
    };
    const auto character = [window](SDL_Scancode scancode) {
        const std::vector<MSG> taken = press(window, scancode);
        // 0xFFFF stands for anything but exactly one character. It equals none of the expected
        // values, so the comparison fails without reading past the end.
        return taken.size() == 2 ? taken[1].wParam : WPARAM{0xFFFF};
    };
    {
        const CapsLockOn caps;
        EXPECT_EQ(character(SDL_SCANCODE_A), static_cast<WPARAM>('A'));
        EXPECT_EQ(character(SDL_SCANCODE_Z), static_cast<WPARAM>('Z'));
        EXPECT_EQ(character(SDL_SCANCODE_1), static_cast<WPARAM>('1'));
        EXPECT_EQ(character(SDL_SCANCODE_COMMA), static_cast<WPARAM>(','));
        press(window, SDL_SCANCODE_LSHIFT);
        // Shift and Caps Lock cancel out for a letter, while the digit below follows Shift alone
        // and gives '!'.
        EXPECT_EQ(character(SDL_SCANCODE_A), static_cast<WPARAM>('a')) << "with shift";
        EXPECT_EQ(character(SDL_SCANCODE_1), static_cast<WPARAM>('!')) << "with shift";
        push_key(window, SDL_SCANCODE_LSHIFT, false);
        take_all();
    }
    // The guard's scope has ended and Shift was released inside it, so neither affects this key.
    EXPECT_EQ(character(SDL_SCANCODE_A), static_cast<WPARAM>('a')) << "Caps Lock off";
}

TEST_F(Queue, TranslateMakesCharactersOfCharacterKeysOnly)
{
    HWND window = create_window();
    // The characters with no modifier held. Return gives '\r' and Backspace 0x08 here, where the
    // Ctrl table expects '\n' and 0x7F.
    const std::pair<SDL_Scancode, WPARAM> makes[] = {
        {SDL_SCANCODE_7, '7'},           {SDL_SCANCODE_SPACE, ' '},
        {SDL_SCANCODE_RETURN, '\r'},     {SDL_SCANCODE_BACKSPACE, 0x08},
        {SDL_SCANCODE_ESCAPE, 0x1B},     {SDL_SCANCODE_TAB, '\t'},
        {SDL_SCANCODE_SEMICOLON, ';'},   {SDL_SCANCODE_EQUALS, '='},
        {SDL_SCANCODE_COMMA, ','},       {SDL_SCANCODE_MINUS, '-'},
        {SDL_SCANCODE_PERIOD, '.'},      {SDL_SCANCODE_SLASH, '/'},
        {SDL_SCANCODE_GRAVE, '`'},       {SDL_SCANCODE_LEFTBRACKET, '['},
        {SDL_SCANCODE_BACKSLASH, '\\'},  {SDL_SCANCODE_RIGHTBRACKET, ']'},
        {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_NONUSBACKSLASH, '\\'},
        {SDL_SCANCODE_KP_MULTIPLY, '*'}, {SDL_SCANCODE_KP_PLUS, '+'},
        {SDL_SCANCODE_KP_MINUS, '-'},    {SDL_SCANCODE_KP_DIVIDE, '/'},
        {SDL_SCANCODE_KP_PERIOD, '.'}};
    for (const auto& [scancode, character] : makes) {
        const std::vector<MSG> taken = press(window, scancode);
        ASSERT_EQ(taken.size(), 2u) << SDL_GetScancodeName(scancode);
        EXPECT_EQ(taken[1].message, WM_CHAR);
        EXPECT_EQ(taken[1].wParam, character) << SDL_GetScancodeName(scancode);
    }
    for (SDL_Scancode none : {SDL_SCANCODE_LEFT, SDL_SCANCODE_F5, SDL_SCANCODE_LCTRL}) {
        EXPECT_EQ(press(window, none).size(), 1u) << SDL_GetScancodeName(none);
    }
    push_key(window, SDL_SCANCODE_LCTRL, false); // the thread's key state outlives the test
    take_all();
    push_key(window, SDL_SCANCODE_A, false);
    MSG up = {};
    ASSERT_TRUE(PeekMessageW(&up, nullptr, 0, 0, PM_REMOVE));
    // The answer is not looked at, as it is nonzero for a key-up too. What counts is that nothing
    // was added to the queue.
    TranslateMessage(&up);
    EXPECT_TRUE(take_all().empty()) << "a key-up makes no character";
}

// A key pressed with Alt held makes its character as WM_SYSCHAR; with Ctrl and Alt held
// (AltGr, empty on the US layout) none.
TEST_F(Queue, TranslateMakesSystemCharactersWithAlt)
{
    HWND window = create_window();
    // Does the work of press for keys with Alt, which press cannot take because it expects
    // WM_KEYDOWN. Alt comes from the event's modifier state, with no Alt key pushed, so nothing
    // has to be released afterwards.
    const auto translated = [window](SDL_Scancode scancode, Uint16 mod) {
        push_key(window, scancode, true, 0, mod);
        MSG key = {};
        EXPECT_TRUE(PeekMessageW(&key, nullptr, 0, 0, PM_REMOVE));
        EXPECT_TRUE(TranslateMessage(&key));
        std::vector<MSG> taken = take_all();
        taken.insert(taken.begin(), key);
        return taken;
    };
    std::vector<MSG> taken = translated(SDL_SCANCODE_A, KMOD_LALT);
    ASSERT_THAT(messages_of(taken), ElementsAre(WM_SYSKEYDOWN, WM_SYSCHAR));
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(taken[1].lParam, taken[0].lParam);
    EXPECT_THAT(messages_of(translated(SDL_SCANCODE_UP, KMOD_LALT)), ElementsAre(WM_SYSKEYDOWN));
    // With Ctrl held as well, the key counts as an ordinary one: WM_KEYDOWN and not WM_SYSKEYDOWN,
    // and no character follows.
    EXPECT_THAT(messages_of(translated(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT)),
                ElementsAre(WM_KEYDOWN));
}

// Nonzero for every key message, whether or not it made a character; zero for the rest.
TEST_F(Queue, TranslateAnswersNonzeroForEveryKeyMessage)
{
    HWND window = create_window();
    struct Case {
        UINT message;
        WPARAM wParam;
        BOOL answer;
        // How many messages the translation must leave in the queue, which was empty before.
        std::size_t characters;
    };
    // The answer and the count are independent: the arrow and function keys answer TRUE with no
    // character. The WM_CHAR and WM_SYSCHAR rows check that a character is not translated a second
    // time.
    const Case cases[] = {
        {WM_KEYDOWN, 'Q', TRUE, 1},       {WM_KEYDOWN, VK_LEFT, TRUE, 0},
        {WM_KEYDOWN, VK_F1 + 4, TRUE, 0}, {WM_KEYUP, 'Q', TRUE, 0},
        {WM_KEYUP, VK_LEFT, TRUE, 0},     {WM_SYSKEYDOWN, 'Q', TRUE, 1},
        {WM_SYSKEYUP, 'Q', TRUE, 0},      {WM_SYSKEYDOWN, VK_F10, TRUE, 0},
        {WM_CHAR, 'q', FALSE, 0},         {WM_SYSCHAR, 'q', FALSE, 0},
        {WM_USER, 'Q', FALSE, 0},         {WM_SIZE, 0, FALSE, 0},
    };
    for (const Case& c : cases) {
        // Built by hand and handed straight to TranslateMessage. lParam holds a repeat count of
        // one and no scan code, so the key has to be recognised from wParam.
        const MSG msg = {window, c.message, c.wParam, 1, 0, {0, 0}};
        EXPECT_EQ(TranslateMessage(&msg), c.answer) << c.message << " " << c.wParam;
        EXPECT_EQ(take_all().size(), c.characters) << c.message << " " << c.wParam;
    }
}

} // namespace
