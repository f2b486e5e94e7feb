/*
 * Drives an `InputQueue` by hand, with one `push_input` for each arrival and one `next_input` for
 * each tick, and checks both the inputs that come out and the queue's own counters. Several tests
 * first bring the queue into a known state, and the order of those calls matters: a push and a
 * take end the starved state, the first empty take then primes the queue, and the second one makes
 * it owe an input. Payback, buttons, starving and catching up are tested from there.
 */
#include "morva/morva-world/input/input_queue.h"

#include <gtest/gtest.h>

namespace morva::world {
namespace {

// The tick serves as a label: the queue never changes it, so it tells which input came out.
ControlInput input(std::uint32_t tick, float stick_x = 0.0f) {
    ControlInput in;
    in.tick = tick;
    in.stick = {stick_x, 0.0f};
    return in;
}

// The kind is also written into the first data byte, so a test can see that a press moved with its
// data and not just its kind.
ControlInput with_press(ControlInput in, std::int32_t kind) {
    in.press.kind = kind;
    in.press.data[0] = static_cast<std::uint8_t>(kind);
    return in;
}

TEST(InputQueue, BurstOfFiveFoldsTheOldestIntoTheNext) {
    struct Case {
        const char* name;
        ControlInput first, second;
        std::int32_t kept_press;
        std::uint8_t jump;
        std::uint32_t held;
    };
    ControlInput jump = input(1);
    jump.jump = 1;
    jump.held_actions = 0b01;
    ControlInput held = input(2);
    held.held_actions = 0b10;
    // The first case joins the held actions bit by bit: 0b01 and 0b10 give 0b11. In the other two,
    // the dropped press moves only if the next input has none of its own.
    const Case cases[] = {
        {"jump and held actions fold", jump, held, no_press, 1, 0b11},
        {"press moves to a next without one", with_press(input(1), 3), input(2), 3, 0, 0},
        {"next's own press wins", with_press(input(1), 3), with_press(input(2), 5), 5, 0, 0},
    };
    for (const Case& c : cases) {
        InputQueue q;
        push_input(q, c.first);
        push_input(q, c.second);
        // These three make five pushes in all, one more than may wait, so the fifth folds tick 1
        // into tick 2.
        for (std::uint32_t t = 3; t <= 5; ++t) push_input(q, input(t));
        EXPECT_EQ(q.count, 4) << c.name;
        ControlInput oldest = next_input(q);
        EXPECT_EQ(oldest.tick, 2u) << c.name;
        EXPECT_EQ(oldest.press.kind, c.kept_press) << c.name;
        EXPECT_EQ(oldest.press.data[0], c.kept_press == no_press ? 0 : c.kept_press) << c.name;
        EXPECT_EQ(oldest.jump, c.jump) << c.name;
        EXPECT_EQ(oldest.held_actions, c.held) << c.name;
    }
}

TEST(InputQueue, GapPrimesThenOwesAndAPlainRepeatPaysBack) {
    InputQueue q;
    ControlInput a = with_press(input(1, 0.5f), 2);
    a.jump = 1;
    a.held_actions = 4;
    push_input(q, a);
    EXPECT_EQ(next_input(q), a);

    // This first empty take is counted as a miss but only primes the queue; from the next one on,
    // each miss adds to what is owed.
    ControlInput gap = next_input(q);
    EXPECT_EQ(gap.press.kind, no_press);
    EXPECT_EQ(gap.jump, 0);
    EXPECT_EQ(gap.stick.x, 0.5f);
    EXPECT_EQ(gap.held_actions, 4u);
    EXPECT_TRUE(q.primed);
    EXPECT_EQ(q.owed, 0u);
    next_input(q);
    EXPECT_EQ(q.owed, 1u);

    ControlInput plain = input(9, 0.25f);
    // The held actions have to equal those of the last arrival, or the input would be queued
    // instead of paid against the debt.
    plain.held_actions = 4;
    // The input is used up here: it lowers `owed` from 1 to 0 and only refreshes the repeat
    // template, so nothing waits afterwards.
    push_input(q, plain);
    EXPECT_EQ(q.owed, 0u);
    EXPECT_EQ(q.count, 0);
    ControlInput repeated = next_input(q);
    EXPECT_EQ(repeated.stick.x, 0.25f);
    EXPECT_EQ(repeated.tick, 1u);  // the template keeps its own tick
}

// Primary and interact are held state: a gap repeats them as held, a release after a gap is
// queued rather than paid against what is owed, and 31 idle ticks let go of them.
TEST(InputQueue, AGapKeepsTheButtonsHeldUntilAReleaseArrives) {
    struct Case {
        const char* name;
        // A pointer to the member lets the same steps run for both buttons.
        std::uint8_t ControlInput::*button;
    };
    const Case cases[] = {{"primary", &ControlInput::primary},
                          {"interact", &ControlInput::interact}};
    for (const Case& c : cases) {
        InputQueue q;
        ControlInput down = input(1);
        down.*c.button = 1;
        // The jump is set beside the button for contrast: the gap has to clear the one and keep
        // the other.
        down.jump = 1;
        push_input(q, down);
        next_input(q);
        ControlInput gap = next_input(q);
        EXPECT_EQ(gap.*c.button, 1) << c.name;
        EXPECT_EQ(gap.jump, 0) << c.name;
        next_input(q);
        ASSERT_EQ(q.owed, 1u) << c.name;
        push_input(q, input(2));  // released: not a plain repeat
        EXPECT_EQ(q.count, 1) << c.name;
        EXPECT_EQ(next_input(q).*c.button, 0) << c.name;
        // The first of these two takes returns the queued release; this one repeats it from the
        // template.
        EXPECT_EQ(next_input(q).*c.button, 0) << c.name;

        push_input(q, down);
        next_input(q);
        // The push set `idle_ticks` to 0 and the take left it there, so pass `i` runs with exactly
        // `i` idle ticks.
        for (int i = 1; i <= 31; ++i) {
            EXPECT_EQ(next_input(q).*c.button, i >= 31 ? 0 : 1) << c.name << " idle " << i;
        }
    }
}

TEST(InputQueue, AnOwedQueueStillQueuesEveryOneOffPress) {
    struct Case {
        const char* name;
        ControlInput in;
    };
    ControlInput jump = input(5);
    jump.jump = 1;
    ControlInput primary = input(5);
    primary.primary = 1;
    ControlInput interact = input(5);
    interact.interact = 1;
    ControlInput held = input(5);
    held.held_actions = 1;
    // Each input differs from a plain repeat in one way. The press has kind 0, which is a real
    // press and not `no_press`.
    const Case cases[] = {{"jump", jump},
                          {"primary", primary},
                          {"interact", interact},
                          {"press", with_press(input(5), 0)},
                          {"held actions changed", held}};
    for (const Case& c : cases) {
        InputQueue q;
        push_input(q, input(1));
        next_input(q);
        next_input(q);
        // The take before this one primed the queue, and this one makes it owe an input.
        next_input(q);
        ASSERT_EQ(q.owed, 1u) << c.name;
        push_input(q, c.in);
        EXPECT_EQ(q.owed, 0u) << c.name;
        EXPECT_EQ(q.count, 1) << c.name;
        // The whole input is compared: even its jump stays, since the arrival before it had none.
        EXPECT_EQ(next_input(q), c.in) << c.name;
    }
}

TEST(InputQueue, NewQueueRepeatsTheStillInputWithoutCountingMisses) {
    InputQueue q;
    // A new queue starts out starved, so 40 empty takes neither count misses nor prime it. Letting
    // go at 31 idle ticks changes nothing in a template that is already still.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(next_input(q), ControlInput{});
    EXPECT_EQ(q.misses, 0u);
    EXPECT_FALSE(q.primed);
    EXPECT_TRUE(q.starved);
    EXPECT_EQ(q.idle_ticks, 40u);
}

TEST(InputQueue, ThirtyOneIdleTicksLetGoOfTheStickAndHeldState) {
    InputQueue q;
    ControlInput a = input(1, 1.0f);
    a.jump_held = 1;
    a.held_actions = 3;
    a.yaw = 0.7f;
    push_input(q, a);
    next_input(q);
    for (int i = 1; i <= 31; ++i) {
        ControlInput r = next_input(q);
        bool stopped = i >= 31;
        EXPECT_EQ(r.stick.x, stopped ? 0.0f : 1.0f) << i;
        EXPECT_EQ(r.jump_held, stopped ? 0 : 1) << i;
        EXPECT_EQ(r.held_actions, stopped ? 0u : 3u) << i;
        // The view is not let go with the rest: a player who stops sending keeps facing the same
        // way.
        EXPECT_EQ(r.yaw, 0.7f) << i;
        EXPECT_EQ(q.starved, stopped) << i;  // the 31st miss starves
    }
    // The debt had grown to 29 by the 30th miss, as the first miss only primed the queue; starving
    // cancels it.
    EXPECT_EQ(q.owed, 0u);
    next_input(q);
    EXPECT_EQ(q.misses, 31u);  // starved: no more counting
    EXPECT_EQ(q.owed, 0u);
    // With nothing owed, even this plain input is queued, and taking it ends the starved state.
    push_input(q, input(50));
    next_input(q);
    EXPECT_FALSE(q.starved);
    EXPECT_EQ(q.misses, 0u);
}

TEST(InputQueue, ResetKeepsTheViewAndIgnoresWaitingInputs) {
    InputQueue q;
    ControlInput a = input(7, 1.0f);
    a.yaw = 1.5f;
    a.pitch = -0.2f;
    // `flag` and `acked_tick` are set so that the comparison with `still` shows the reset clearing
    // them.
    a.flag = 1;
    a.acked_tick = 99;
    push_input(q, a);
    next_input(q);
    push_input(q, input(8, 1.0f));
    push_input(q, input(9, 1.0f));
    reset_input_queue(q, 1.5f, -0.2f);
    // The tick is 7 because the reset takes it from the template, which holds the last input
    // taken, and not from the waiting 8 and 9.
    ControlInput still;
    still.tick = 7;
    still.yaw = 1.5f;
    still.pitch = -0.2f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next_input(q), still);
    EXPECT_TRUE(q.starved);
    EXPECT_FALSE(q.primed);
    push_input(q, input(10));
    EXPECT_EQ(next_input(q).tick, 10u);
    EXPECT_FALSE(q.starved);
}

TEST(InputQueue, FifteenTakesOfABacklogDropAnOldestThatChangesNothing) {
    struct Case {
        const char* name;
        bool oldest_has_press;
    };
    const Case cases[] = {{"plain oldest dropped", false}, {"pressed oldest kept", true}};
    for (const Case& c : cases) {
        InputQueue q;
        push_input(q, input(1));
        next_input(q);
        next_input(q);  // one gap: primed, nothing owed
        ASSERT_TRUE(q.primed);
        std::uint32_t tick = 10;
        // Refilling to three before each take keeps the backlog above the two that a primed queue
        // tolerates; a single take with only two waiting would set the streak back to 0.
        for (int take = 1; take <= 15; ++take) {
            while (q.count < 3) push_input(q, input(tick++));
            // The press is written straight into the waiting slot just before the 15th take, so
            // the streak is the same in both cases and only the press prevents the drop.
            if (take == 15 && c.oldest_has_press) q.at(0).press.kind = 1;
            std::uint32_t oldest = q.at(0).tick;
            ControlInput taken = next_input(q);
            // On the 15th take the plain oldest input is skipped and the next one returned, so two
            // of the three leave the queue and one remains.
            bool dropped = take == 15 && !c.oldest_has_press;
            EXPECT_EQ(taken.tick, dropped ? oldest + 1 : oldest) << c.name << " take " << take;
            EXPECT_EQ(q.count, dropped ? 1 : 2) << c.name << " take " << take;
        }
    }
}

}  // namespace
}  // namespace morva::world
