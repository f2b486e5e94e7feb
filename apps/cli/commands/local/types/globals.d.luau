-- Globals every script sees. Hud, Camera (but Camera.setMode(player, mode)),
-- Input, Actions, Interact and Device work on the client only;
-- Players.onAction and Ui on the server only; Panel on both.

declare extern type Vector3 with
    X: number
    Y: number
    Z: number
    -- The length, sqrt(X*X + Y*Y + Z*Z).
    Magnitude: number
    -- t is not clamped: outside 0..1 it extrapolates along the line.
    function Lerp(self, to: Vector3, t: number): Vector3
    function __add(self, other: Vector3): Vector3
    function __sub(self, other: Vector3): Vector3
    -- A number scales the vector; a Vector3 multiplies component by component.
    function __mul(self, other: Vector3 | number): Vector3
    -- Dividing by zero gives infinite or NaN components, no error.
    function __div(self, k: number): Vector3
    function __unm(self): Vector3
end

declare extern type Rotation with
    -- The unit quaternion.
    X: number
    Y: number
    Z: number
    W: number
    -- The rotated -Z, +Y and +X axes.
    LookVector: Vector3
    UpVector: Vector3
    RightVector: Vector3
    -- Pitch, yaw and roll in radians.
    function ToEuler(self): (number, number, number)
    function Inverse(self): Rotation
    -- Spherical blend toward `to`.
    function Lerp(self, to: Rotation, t: number): Rotation
    -- A Rotation composes; a Vector3 is rotated.
    function __mul(self, other: Rotation): Rotation
    function __mul(self, other: Vector3): Vector3
end

declare extern type Color with
    -- Channels from 0 to 1; tostring gives "#rrggbb".
    R: number
    G: number
    B: number
end

declare extern type Entity with
    -- The entity's script id.
    id: number
    -- Whether this player holds the action: "primary", "interact", "jump", or on the
    -- client for the local player an action id declared with Actions.define.
    function isActionDown(self, action: string): boolean
end

-- A field made by World.float, World.int or World.enum.
type FieldSpec = any
type BodyFilter = {
    -- Whether players count (default true).
    players: boolean?,
    -- Whether everything that is not a player counts (default true).
    parts: boolean?,
    -- One entity whose bodies never count.
    exclude: Entity?,
}
type RaycastHit = { entity: Entity, position: Vector3, normal: Vector3, distance: number }
type HitOptions = {
    -- How far a cast may travel in metres (default 500, clamped to 0..2000).
    maxDistance: number?,
    -- Entities whose bodies never count; only the first 64 of a list are consulted.
    ignore: (Entity | { Entity })?,
    -- Whether players count (default true).
    players: boolean?,
    -- Whether everything that is not a player counts (default true).
    parts: boolean?,
    -- When given, a player counts only if it is on one of these teams.
    teams: { string }?,
}
type Hit = { entity: Entity, position: Vector3, normal: Vector3, distance: number }
type CameraMode = "third_person" | "first_person" | "shoulder" | "top_down" | "fixed" | "side_scroller" | "flat"
type CameraEase = "linear" | "easeIn" | "easeOut" | "easeInOut"
type CameraMoveOptions = {
    lookAt: Vector3?,
    -- Degrees, top to bottom; without it the shot keeps its zoom.
    fov: number?,
    -- Seconds (default 1).
    duration: number?,
    -- Default "easeInOut".
    ease: CameraEase?,
}
type CameraLookOptions = { fov: number?, duration: number?, ease: CameraEase? }
type CameraTurnOptions = { duration: number?, ease: CameraEase? }
type CameraFollowOptions = {
    -- Where the camera sits from the targets' centre (default (0, 3, 8)).
    offset: Vector3?,
    -- "world" (default) or "target": the offsets turn with the first target's facing.
    relative: ("world" | "target")?,
    -- Where it looks from the centre (default (0, 0, 0)).
    lookOffset: Vector3?,
    -- Pull back until every target is in frame (default false), keeping margin (default 0.15).
    fit: boolean?,
    margin: number?,
    -- Seconds of the targets' movement to look ahead (default 0).
    lead: number?,
    -- Lag in seconds (default 0.25; 0 is rigid).
    smoothing: number?,
    fov: number?,
    duration: number?,
    ease: CameraEase?,
}
type CameraPose = {
    position: Vector3,
    -- Unit vectors.
    look: Vector3,
    up: Vector3,
    -- Degrees, top to bottom.
    fov: number,
    -- Width over height.
    aspect: number,
    -- Metres shown top to bottom, for an orthographic camera only.
    orthoHeight: number?,
}
type HudTextOptions = {
    -- Default "Top".
    anchor: ("TopLeft" | "Top" | "TopRight" | "Center" | "BottomLeft" | "Bottom" | "BottomRight")?,
    -- Default 1; finite and above 0.
    size: number?,
    -- Default white.
    color: Color?,
}
type InputActionName = "primary" | "interact" | "jump"
type HudButtonOptions = {
    -- A built-in action the button stands for, or onPress.
    action: InputActionName?,
    onPress: (() -> ())?,
    -- Exactly one character.
    key: string?,
}
type HudInputOptions = {
    onChange: ((text: string, open: boolean) -> ())?,
    onSubmit: ((text: string) -> ())?,
}
type HudBarOptions = {
    -- Required; kept between 0 and max.
    value: number,
    -- Above 0 (default 100).
    max: number?,
    -- At most 24 characters.
    label: string?,
    icon: string?,
    color: Color?,
}
type HudCounterOptions = {
    -- Shown as text, at most 16 characters.
    value: number | string,
    icon: string?,
    -- Default "status".
    region: ("status" | "currency")?,
}
type HudToastOptions = { icon: string? }
type ActionSlot = "button" | "left_tap" | "right_tap" | "off" | "right" | "left"
type ActionSpec = {
    id: string,
    -- Default: the id.
    label: string?,
    icon: string?,
    -- Exactly one character.
    key: string?,
    -- 1 to 9 (default 5).
    priority: number?,
    hold: boolean?,
    -- Default "button".
    slot: ActionSlot?,
}

declare Vector3: {
    -- A missing or nil component counts as 0.
    new: (x: number?, y: number?, z: number?) -> Vector3,
}

declare Rotation: {
    identity: Rotation,
    -- A quaternion.
    new: (x: number, y: number, z: number, w: number) -> Rotation,
    -- Radians.
    fromEuler: (pitch: number, yaw: number, roll: number) -> Rotation,
    -- Radians, turned right-handedly about the axis.
    fromAxisAngle: (axis: Vector3, angle: number) -> Rotation,
    -- up defaults to +Y.
    lookAt: (from: Vector3, to: Vector3, up: Vector3?) -> Rotation,
}

declare Color: {
    -- Channels are clamped to 0..1 and must be finite.
    new: (r: number, g: number, b: number) -> Color,
    -- Exactly "#rrggbb".
    fromHex: (hex: string) -> Color,
}

declare World: {
    get: (entity: Entity, component: string) -> { [string]: any }?,
    set: (entity: Entity, component: string, field: string, value: any) -> (),
    add: (entity: Entity, component: string, fields: { [string]: any }?) -> (),
    remove: (entity: Entity, component: string) -> (),
    has: (entity: Entity, component: string) -> boolean,
    -- Component names to their field tables.
    spawn: (components: { [string]: { [string]: any } }) -> Entity,
    destroy: (entity: Entity) -> (),
    exists: (entity: Entity) -> boolean,
    -- The entities holding every one of the components, ascending.
    query: (...string) -> { Entity },
    -- An entity of the scene by its name.
    find: (sceneId: string) -> Entity?,
    -- Seconds of world time.
    time: () -> number,
    -- The rows of a block's table.
    table: (block: string, name: string) -> { { [string]: any } },
    -- While scripts load only. Defaults are values (their types inferred) or field specs.
    component: (name: string, defaults: { [string]: any }, options: { replicated: boolean? }?) -> string,
    -- Range defaults: min -1000000, max 1000000.
    float: (default: number, range: { min: number?, max: number? }?) -> FieldSpec,
    int: (default: number, range: { min: number?, max: number? }?) -> FieldSpec,
    enum: (default: string, variants: { string }) -> FieldSpec,
    -- While scripts load only. fn runs every tick for each entity holding all the components.
    system: (name: string, components: { string }, fn: (dt: number, entity: Entity, ...{ [string]: any }) -> ()) -> (),
    raycast: (origin: Vector3, dir: Vector3, options: HitOptions?) -> Hit?,
    spherecast: (origin: Vector3, radius: number, dir: Vector3, options: HitOptions?) -> Hit?,
    -- Boxes are axis-aligned.
    boxcast: (origin: Vector3, halfSize: Vector3, dir: Vector3, options: HitOptions?) -> Hit?,
    overlapSphere: (center: Vector3, radius: number, options: HitOptions?) -> { Entity },
    overlapBox: (center: Vector3, halfSize: Vector3, options: HitOptions?) -> { Entity },
    lineOfSight: (from: Vector3, to: Vector3, options: HitOptions?) -> boolean,
}

declare Players: {
    -- Ascending.
    all: () -> { Entity },
    -- Server only.
    onJoined: (fn: (player: Entity) -> ()) -> (),
    -- Server only.
    onLeft: (fn: (player: Entity) -> ()) -> (),
    -- Server only.
    onAction: (id: string, fn: (player: Entity, ...any) -> ()) -> (),
    -- Client only: the player of this client, or nil.
    localPlayer: () -> Entity?,
    -- Server only; nil gives the default character.
    setCharacter: (player: Entity, character: string?) -> (),
    -- The player's session table.
    data: (player: Entity) -> { [string]: any },
    -- The display name; fallback defaults to "?".
    name: (player: Entity, fallback: string?) -> string,
    -- True when it starts a cooldown, false while one named key still runs.
    cooldown: (player: Entity, key: string, seconds: number) -> boolean,
    -- Server only.
    setSpectator: (player: Entity, on: any) -> (),
    isSpectator: (player: Entity) -> boolean,
    -- Ascending.
    spectators: () -> { Entity },
    -- Server only; seconds is the length of the change.
    setSize: (player: Entity, size: number, seconds: number?) -> (),
    size: (player: Entity) -> number,
}

declare Physics: {
    -- World.raycast and its options are the newer form.
    raycast: (origin: Vector3, dir: Vector3, maxDist: number, filter: BodyFilter?) -> RaycastHit?,
    overlapSphere: (center: Vector3, radius: number, filter: BodyFilter?) -> { Entity },
    overlapBox: (center: Vector3, half: Vector3, filter: BodyFilter?) -> { Entity },
}

declare Remote: {
    -- While scripts load only; both sides declare the event. rate limits sends per second.
    event: (name: string, argDefaults: { [string]: any }, options: { rate: number? }?) -> string,
    -- Client only.
    send: (name: string, args: { [string]: any }?) -> (),
    -- Server only.
    sendTo: (player: Entity, name: string, args: { [string]: any }?) -> (),
    -- Server only.
    broadcast: (name: string, args: { [string]: any }?) -> (),
    -- On the server the handler gets the sending player first.
    on: (name: string, handler: (...any) -> ()) -> (),
}

declare Hud: {
    text: (id: string, text: string, options: HudTextOptions?) -> (),
    button: (id: string, label: string, options: HudButtonOptions) -> (),
    input: (id: string, label: string, options: HudInputOptions?) -> (),
    -- True when an entry with that id was there.
    remove: (id: string) -> boolean,
    bar: (id: string, options: HudBarOptions) -> (),
    counter: (id: string, options: HudCounterOptions) -> (),
    -- At most 120 characters; nil clears it.
    objective: (text: string?) -> (),
    -- Seconds from now, 0 or more; nil clears it.
    timer: (seconds: number?) -> (),
    -- At most 80 characters, shown 3 seconds; at most 16 at once.
    toast: (text: string, options: HudToastOptions?) -> (),
    -- At most 80 characters.
    banner: (text: string) -> (),
    setVisible: (visible: any) -> (),
}

declare Camera: {
    -- Returns the distance stored.
    setDistance: (distance: number) -> number,
    -- Origin and direction of the player's aim, or nil and nil.
    aim: () -> (Vector3?, Vector3?),
    -- On the server: Camera.setMode(player, mode); nil goes back to the game's mode.
    setMode: (mode: CameraMode?) -> (),
    -- Also "kit" or "follow" when the world reports them.
    mode: () -> string,
    setAiming: (on: any) -> (),
    -- Seconds.
    shake: (intensity: number, duration: number) -> (),
    moveTo: (position: Vector3, options: CameraMoveOptions?) -> (),
    lookAt: (target: Vector3, options: CameraLookOptions?) -> (),
    returnToPlayer: (options: CameraTurnOptions?) -> (),
    -- One entity or a list of 1 to 32.
    follow: (target: Entity | { Entity }, options: CameraFollowOptions?) -> (),
    -- x, y, whether the point is on screen, and its depth; or nil.
    worldToScreen: (point: Vector3) -> (number?, number?, boolean?, number?),
    pose: () -> CameraPose?,
    -- The spectated player's name, or nil.
    spectator: () -> string?,
    -- 2D games only.
    setBackground: (layers: { BackgroundLayer }) -> (),
    -- 2D games only: the play-plane point under a screen point, for the local player.
    screenToWorld: (player: Entity, x: number, y: number) -> Vector3?,
}

type FreeCameraOptions = { bounds: { min: Vector3, max: Vector3 }?, zoom: { number }? }
type BackgroundLayer = { image: string, factor: number?, repeat_x: boolean? }

declare Input: {
    -- Client only: whether the local player holds the action.
    isDown: (action: string) -> boolean,
    -- Server only: the player, the point on the player's plane, the entity under the tap or nil,
    -- the host of the base the point lies in or nil, "primary" or "secondary", the surface normal.
    onTap: (handler: (player: Entity, point: Vector3, entity: Entity?, host: Entity?, button: string, normal: Vector3) -> ()) -> (),
}

declare Actions: {
    define: (spec: ActionSpec) -> (),
    show: (id: string, shown: any) -> (),
    quickUse: (on: any) -> (),
}

declare Interact: {
    -- A prompt near the entity; nil text removes it.
    prompt: (entity: Entity, text: string?) -> (),
}

type MenuKind = "inventory" | "shop" | "crafting" | "choice" | "dialog" | "list" | "confirm" | "panel"
type MenuSignal = {
    -- The handler gets the player and the signal's values.
    Connect: (self: MenuSignal, handler: (player: Entity, ...any) -> ()) -> (),
}
type MenuHandle = { id: number, player: Entity, kind: MenuKind, onPick: MenuSignal, onClose: MenuSignal }
type MenuSpec = { kind: MenuKind, title: string?, optional: boolean?, [string]: any }

declare Ui: {
    open: (player: Entity, spec: MenuSpec) -> MenuHandle,
    -- True when the menu was changed.
    update: (player: Entity, menu: MenuHandle | number, patch: { [string]: any }) -> boolean,
    -- True when a menu was closed.
    close: (player: Entity, menu: MenuHandle | number) -> boolean,
    -- Texts of at most 2048 bytes.
    toast: (player: Entity, text: string, opts: { icon: string? }?) -> (),
    banner: (player: Entity, text: string) -> (),
    -- A moment's name is 1 to 32 characters.
    share: (player: Entity, moment: { kind: "time" | "score" | "reached" | "unlocked", name: string, value: number? }) -> (),
    -- accent: a Color or "#rrggbb"; nil clears it.
    theme: (opts: { accent: (Color | string)? }) -> (),
}

type PanelPlace = "top" | "bottom" | "left" | "right" | "center" | "sheet" | "modal"
type PanelElementType = "row" | "column" | "grid" | "stack" | "space" | "text" | "image" | "bar" | "ring" | "button" | "slot"
type PanelElement = {
    type: PanelElementType,
    id: string?,
    -- {x, y}, each 0 to 1.
    at: { number }?,
    children: { PanelElement }?,
    [string]: any,
}
type PanelSpec = {
    id: string,
    -- Default "modal".
    place: PanelPlace?,
    title: string?,
    -- Default true for "sheet" and "modal", false otherwise.
    closable: boolean?,
    root: PanelElement,
}
type PanelSignal = {
    Connect: (self: PanelSignal, handler: (player: Entity, ...any) -> ()) -> (),
}
type PanelHandle = {
    id: string,
    -- On the server only.
    player: Entity?,
    -- The player and the id of the button or slot pressed.
    onPress: PanelSignal,
    -- The player, the dragged slot, the slot it was dropped on and that slot's panel.
    onDrop: PanelSignal,
    onClose: PanelSignal,
    -- The player, the dragged slot, the world point and the entity there or nil.
    onDropWorld: PanelSignal,
}

declare Panel: {
    -- On the server the player comes first: Panel.show(player, spec).
    show: (spec: PanelSpec) -> PanelHandle,
    -- On the server: Panel.set(player, panel, id, changes).
    set: (panel: PanelHandle | string, id: string, changes: { [string]: any }) -> (),
    -- On the server: Panel.remove(player, panel). True when the panel was shown.
    remove: (panel: PanelHandle | string) -> boolean,
}

declare Device: {
    -- "touch" or "desktop".
    kind: string,
    -- "phone_portrait", "phone_landscape", "tablet" or "desktop".
    layout: string,
}

declare task: {
    -- Pauses the calling task; nil, 0 or less waits one tick. Returns the seconds waited.
    wait: (seconds: number?) -> number,
    -- Calls fn with the values after the seconds (at least one tick).
    delay: (seconds: number, fn: (...any) -> (), ...any) -> (),
    -- Calls fn every interval, the first time one interval from now.
    every: (seconds: number, fn: () -> ()) -> (),
    -- Runs fn at once as its own task; nests at most 64 deep.
    spawn: (fn: (...any) -> (), ...any) -> (),
}

-- The test API: the `test` table of scripts in tests/ that `tovlen-cli test` runs.
type TestPoint = { x: number, y: number, z: number }
type TestEntity = {
    netId: number,
    sceneId: string?,
    name: string?,
    position: TestPoint,
    -- Component name -> field name -> value.
    components: { [string]: { [string]: any } },
}
-- {component = name} keeps entities with that component; a function keeps those it is true for.
type TestFilter = { component: string } | (entity: TestEntity) -> any
type TestCommandOptions = {
    -- Seconds to wait for the client (default 30).
    timeout: number?,
    -- walkTo: how near counts as there (default 1.5) and whether to jump (default false).
    within: number?,
    jump: boolean?,
}
declare extern type TestClient with
    name: string
    netId: number?
    components: { [string]: { [string]: any } }?
    position: TestPoint?
    -- A target is an entity table, a point {x, y, z}, a scene id or a client.
    function lookAt(self, target: any, options: TestCommandOptions?): ()
    function walkTo(self, target: any, options: TestCommandOptions?): ()
    function press(self, button: string, options: TestCommandOptions?): ()
    function say(self, text: string, options: TestCommandOptions?): ()
    function stop(self, options: TestCommandOptions?): ()
    function edit(self, op: any, options: TestCommandOptions?): ()
    function undo(self, options: TestCommandOptions?): ()
    function select(self, text: string, options: TestCommandOptions?): ()
    function agent(self, request: { [string]: any }, options: TestCommandOptions?): ()
    function key(self, key: string, options: TestCommandOptions?): ()
    function advanced(self, on: boolean?, options: TestCommandOptions?): ()
    -- The file name of the saved shot in the run's shots folder.
    function screenshot(self, label: string): string
end
declare test: {
    -- Waits for the client of that name to join (default 60 s).
    client: (name: string, options: { timeout: number? }?) -> TestClient,
    entities: (filter: TestFilter?) -> { TestEntity },
    find: (sceneId: string) -> TestEntity?,
    nearest: (from: TestClient | TestEntity | TestPoint, filter: TestFilter?) -> TestEntity?,
    -- Polls the predicate until it gives neither nil nor false (default 10 s) and returns that.
    waitUntil: (predicate: () -> any, timeout: number?) -> any,
    -- How many server events the run has received so far.
    eventMark: () -> number,
    -- Waits for a server event that string.find matches (default 10 s), since a mark.
    expectEvent: (pattern: string, timeout: number?, since: number?) -> string,
    -- Sets the interval of the periodic screenshots (default 2 s); 0 stops them.
    screenshotEvery: (seconds: number?) -> (),
    log: (text: string) -> (),
}

declare function log(...: any): ()
