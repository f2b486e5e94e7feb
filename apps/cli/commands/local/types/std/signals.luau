-- require("@std/signals"): events between a game's own scripts on one side. Every script of a
-- side gets the same table, so named signals are shared by the side's scripts. Adding a handler
-- gives back the function that disconnects it. Emit runs every handler in the order added, each
-- protected, and raises the first error once all have run.
export type Signal = {
    on: (self: Signal, fn: (...any) -> ()) -> () -> (),
    once: (self: Signal, fn: (...any) -> ()) -> () -> (),
    emit: (self: Signal, ...any) -> (),
}
export type StdSignals = {
    -- A signal of its own.
    new: () -> Signal,
    -- The named signal is made on first use.
    on: (name: string, fn: (...any) -> ()) -> () -> (),
    once: (name: string, fn: (...any) -> ()) -> () -> (),
    -- A name with no handler yet does nothing.
    emit: (name: string, ...any) -> (),
}
return (nil :: any) :: StdSignals
