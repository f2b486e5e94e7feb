-- Globals every script sees. Hud, Camera (but Camera.setMode(player, mode)),
-- Input, Actions, Interact and Device work on the client only;
-- Players.onAction and Ui on the server only; Panel on both.

declare class Vector3
    x: number
    y: number
    z: number
    function __add(self, other: Vector3): Vector3
    function __sub(self, other: Vector3): Vector3
    function __mul(self, other: Vector3 | number): Vector3
    function __div(self, other: Vector3 | number): Vector3
    function __unm(self): Vector3
    -- The length in metres.
    function magnitude(self): number
    -- The same direction with length 1 (the zero vector stays zero).
    function unit(self): Vector3
    function dot(self, other: Vector3): number
    function cross(self, other: Vector3): Vector3
    function lerp(self, other: Vector3, t: number): Vector3
end

declare class Rotation
    -- Yaw, pitch and roll in degrees.
    yaw: number
    pitch: number
    roll: number
    function __mul(self, other: Rotation): Rotation
    function apply(self, v: Vector3): Vector3
    function inverse(self): Rotation
end

declare class Color
    -- Channels from 0 to 1.
    r: number
    g: number
    b: number
    function hex(self): string
    function lerp(self, other: Color, t: number): Color
end

declare class Entity
    id: number
    name: string
    function exists(self): boolean
end

type FieldSpec = string | { type: string, default: any?, min: number?, max: number?, values: { string }? }
type BodyFilter = { exclude: { Entity }?, include: { Entity }?, players: boolean? }
type RaycastHit = { entity: Entity, position: Vector3, normal: Vector3, distance: number }
type HitOptions = { filter: BodyFilter?, maxDistance: number? }
type Hit = { entity: Entity, position: Vector3 }
type CameraMode = "follow" | "orbit" | "first_person" | "fixed" | "free"
type CameraEase = "linear" | "in" | "out" | "in_out"
type CameraMoveOptions = { duration: number?, ease: CameraEase? }
type CameraLookOptions = { duration: number?, ease: CameraEase? }
type CameraTurnOptions = { duration: number?, ease: CameraEase? }
type CameraFollowOptions = { distance: number?, height: number?, duration: number? }
type CameraPose = { position: Vector3, target: Vector3, fov: number }
type HudTextOptions = { color: Color?, size: number?, position: string? }
type InputActionName = string
type HudButtonOptions = { label: string, position: string?, action: InputActionName? }
type HudInputOptions = { placeholder: string?, maxLength: number? }
type HudBarOptions = { value: number, max: number?, color: Color?, position: string? }
type HudCounterOptions = { value: number, icon: string?, position: string? }
type HudToastOptions = { duration: number?, color: Color? }
type ActionSlot = "button" | "left_tap" | "right_tap" | "off" | "right" | "left"
type ActionSpec = { id: string, label: string?, icon: string?, key: string?, hold: boolean?, slot: ActionSlot? }

declare Vector3: {
    new: (x: number, y: number, z: number) -> Vector3,
    zero: Vector3,
    one: Vector3,
    up: Vector3,
}

declare Rotation: {
    new: (yaw: number, pitch: number?, roll: number?) -> Rotation,
    identity: Rotation,
    lookAt: (from: Vector3, to: Vector3) -> Rotation,
}

declare Color: {
    new: (r: number, g: number, b: number) -> Color,
    -- "#rrggbb" text.
    hex: (text: string) -> Color,
}

declare World: {
    -- Defines a component kind for scripts; fields are type names or field specs.
    component: (name: string, fields: { [string]: FieldSpec }, options: { replicated: boolean? }?) -> (),
    -- Runs fn every tick with the step in seconds.
    system: (name: string, fn: (dt: number) -> ()) -> (),
    spawn: (components: { [string]: { [string]: any } }) -> Entity,
    destroy: (entity: Entity) -> (),
    exists: (entity: Entity) -> boolean,
    find: (id: string) -> Entity?,
    has: (entity: Entity, component: string) -> boolean,
    get: (entity: Entity, component: string) -> { [string]: any }?,
    set: (entity: Entity, component: string, values: { [string]: any }) -> (),
    add: (entity: Entity, component: string, values: { [string]: any }?) -> (),
    remove: (entity: Entity, component: string) -> (),
    query: (...string) -> { Entity },
    -- Seconds since the world started.
    time: () -> number,
    raycast: (origin: Vector3, direction: Vector3, options: HitOptions?) -> RaycastHit?,
    spherecast: (origin: Vector3, radius: number, direction: Vector3, options: HitOptions?) -> RaycastHit?,
    boxcast: (origin: Vector3, size: Vector3, direction: Vector3, options: HitOptions?) -> RaycastHit?,
    overlapSphere: (center: Vector3, radius: number, filter: BodyFilter?) -> { Hit },
    overlapBox: (center: Vector3, size: Vector3, filter: BodyFilter?) -> { Hit },
    lineOfSight: (from: Vector3, to: Vector3, filter: BodyFilter?) -> boolean,
}

declare Players: {
    all: () -> { Entity },
    -- The player of this client (client only).
    localPlayer: Entity?,
    name: (player: Entity) -> string,
    data: (player: Entity) -> { [string]: any },
    onJoined: (fn: (player: Entity) -> ()) -> (),
    onLeft: (fn: (player: Entity) -> ()) -> (),
    -- Server only.
    onAction: (action: string, fn: (player: Entity, ...any) -> ()) -> (),
    cooldown: (player: Entity, action: string, seconds: number) -> (),
    setCharacter: (player: Entity, character: string) -> (),
    setSize: (player: Entity, size: number) -> (),
    size: (player: Entity) -> number,
    setSpectator: (player: Entity, on: boolean) -> (),
    isSpectator: (player: Entity) -> boolean,
    spectators: () -> { Entity },
}

declare Physics: {
    raycast: (origin: Vector3, direction: Vector3, options: HitOptions?) -> RaycastHit?,
    overlapSphere: (center: Vector3, radius: number, filter: BodyFilter?) -> { Hit },
    overlapBox: (center: Vector3, size: Vector3, filter: BodyFilter?) -> { Hit },
}

declare Remote: {
    -- Declares an event with its field names; both sides must declare it.
    event: (name: string, fields: { [string]: FieldSpec }?) -> (),
    on: (name: string, fn: (...any) -> ()) -> (),
    send: (name: string, values: { [string]: any }?) -> (),
    sendTo: (player: Entity, name: string, values: { [string]: any }?) -> (),
    broadcast: (name: string, values: { [string]: any }?) -> (),
}

declare Hud: {
    objective: (text: string) -> (),
    text: (id: string, text: string, options: HudTextOptions?) -> (),
    button: (id: string, options: HudButtonOptions, fn: () -> ()) -> (),
    input: (id: string, options: HudInputOptions, fn: (text: string) -> ()) -> (),
    bar: (id: string, options: HudBarOptions) -> (),
    counter: (id: string, options: HudCounterOptions) -> (),
    -- A countdown in seconds.
    timer: (id: string, seconds: number, label: string?) -> (),
    toast: (text: string, options: HudToastOptions?) -> (),
    banner: (text: string, seconds: number?) -> (),
    remove: (id: string) -> (),
    setVisible: (id: string, visible: boolean) -> (),
}

declare Camera: {
    mode: () -> CameraMode,
    -- On the server: Camera.setMode(player, mode).
    setMode: (mode: CameraMode) -> (),
    follow: (entity: Entity, options: CameraFollowOptions?) -> (),
    moveTo: (position: Vector3, options: CameraMoveOptions?) -> (),
    lookAt: (target: Vector3, options: CameraLookOptions?) -> (),
    returnToPlayer: (options: CameraTurnOptions?) -> (),
    setDistance: (metres: number) -> (),
    shake: (strength: number, seconds: number?) -> (),
    pose: () -> CameraPose,
    setBackground: (layers: { BackgroundLayer }) -> (),
    screenToWorld: (x: number, y: number) -> Vector3,
    worldToScreen: (position: Vector3) -> (number, number),
    setAiming: (on: boolean) -> (),
}

type FreeCameraOptions = { speed: number? }
type BackgroundLayer = { image: string, parallax: number?, color: Color? }

declare Input: {
    isDown: (action: InputActionName) -> boolean,
    onTap: (fn: (position: Vector3) -> ()) -> (),
}

declare Actions: {
    define: (spec: ActionSpec) -> (),
    show: (id: string, visible: boolean) -> (),
    quickUse: (on: boolean) -> (),
}

declare Interact: {
    -- Shows a prompt near an entity; fn runs when the player uses it.
    prompt: (entity: Entity, text: string, fn: () -> ()) -> (),
}

type MenuKind = "list" | "grid" | "dialog"
type MenuSignal = { choice: string?, closed: boolean }
type MenuHandle = { id: string }
type MenuSpec = { kind: MenuKind?, title: string, items: { { id: string, label: string } }? }

declare Ui: {
    open: (player: Entity, spec: MenuSpec, fn: (signal: MenuSignal) -> ()?) -> MenuHandle,
    update: (handle: MenuHandle, spec: MenuSpec) -> (),
    close: (handle: MenuHandle) -> (),
    toast: (player: Entity, text: string) -> (),
    banner: (player: Entity, text: string) -> (),
    theme: (values: { [string]: any }) -> (),
    share: (player: Entity, text: string) -> (),
}

type PanelPlace = "top" | "bottom" | "left" | "right" | "center"
type PanelElementType = "text" | "button" | "image" | "bar"
type PanelElement = { type: PanelElementType, id: string?, text: string?, value: number? }
type PanelSpec = { place: PanelPlace?, elements: { PanelElement } }
type PanelSignal = { id: string }
type PanelHandle = { id: string }

declare Panel: {
    show: (spec: PanelSpec, fn: (signal: PanelSignal) -> ()?) -> PanelHandle,
    set: (handle: PanelHandle, id: string, values: { [string]: any }) -> (),
    remove: (handle: PanelHandle) -> (),
}

declare Device: {
    kind: () -> "desktop" | "phone" | "tablet",
    layout: () -> "landscape" | "portrait",
}

declare task: {
    -- Runs fn as its own task.
    spawn: (fn: (...any) -> (), ...any) -> (),
    -- Pauses the calling task; returns the seconds waited.
    wait: (seconds: number?) -> number,
    delay: (seconds: number, fn: () -> ()) -> (),
    every: (seconds: number, fn: () -> ()) -> (),
}

declare function log(...: any): ()
