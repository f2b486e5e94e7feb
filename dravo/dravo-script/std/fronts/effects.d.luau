-- require("@blocks/effects"). Generated; do not edit.
export type EffectsEase = "linear" | "in" | "out" | "in_out" | "back" | "bounce" | "elastic"
export type EffectsMode = "once" | "loop" | "ping_pong"
export type EffectsTo = { position: Vector3?, yaw: number?, rotation: Rotation? }
export type EffectsTween = { to: EffectsTo?, seconds: number?, ease: EffectsEase?, mode: EffectsMode?, path: { Vector3 }? }
export type Effects = {
    tween: (part: Entity, opts: EffectsTween?) -> boolean,
    stop: (part: Entity) -> boolean,
    play: (effect: string, position: Vector3, opts: { color: Color?, scale: number?, players: { Entity }? }?) -> (),
    beam: (from: Vector3, to: Vector3, opts: { color: Color?, seconds: number?, width: number?, players: { Entity }? }?) -> (),
    gesture: (figure: Entity, act: "cast" | "raise" | "slam" | "strike" | "flinch") -> boolean,
    telegraph: (position: Vector3, opts: { radius: number?, seconds: number?, color: Color? }?) -> Entity?,
    sound: (name: string, opts: { position: Vector3?, player: Entity?, volume: number? }?) -> (),
    music: (cue: string?, opts: { player: Entity? }?) -> (),
    shake: (player: Entity?, strength: number?, seconds: number?) -> (),
    volume: (kind: "music" | "effects", level: number, opts: { player: Entity? }?) -> (),
    auto: () -> boolean,
    onTweenDone: (fn: (part: Entity) -> ()) -> (),
}
return (nil :: any) :: Effects
