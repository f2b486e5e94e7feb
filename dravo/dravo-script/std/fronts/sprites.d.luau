-- require("@blocks/sprites"). Generated; do not edit.
export type SpriteAnimation = { frames: string | { number }, fps: number?, looping: boolean? }
export type SpriteFields = { image: string?, frame: { number }?, animations: ({ string } | { [string]: string | SpriteAnimation })?, playing: string?, flip_x: boolean?, flip_y: boolean?, pivot: { number }?, ppu: number?, tint: Color?, layer: number?, facing: ("plane" | "camera")?, tile: { number }?, speed: number?, started: number?, once: boolean?, resume: string? }
export type SpritePlay = { once: boolean?, speed: number? }
export type Sprites = {
    set: (entity: Entity, fields: SpriteFields) -> (),
    play: (entity: Entity, name: string, opts: SpritePlay?) -> (),
    flip: (entity: Entity, x: boolean?, y: boolean?) -> (),
    onFinished: (entity: Entity?, fn: (animation: string, entity: Entity) -> ()) -> (),
    check: (entity: Entity) -> { string },
}
return (nil :: any) :: Sprites
