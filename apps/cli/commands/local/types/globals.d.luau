-- Globals every script sees. Hud, Camera (but Camera.setMode(player, mode)),
-- Input, Actions, Interact and Device work on the client only;
-- Players.onAction and Ui on the server only; Panel on both.

-- One file serves the scripts of both sides, so a function whose parameters differ
-- between the sides (the server names the player first) takes either side's form:
-- Camera.setMode in one signature, Panel's as two overloads, one per side. Strict mode
-- and the older solver pick the overload the arguments fit and check them against it;
-- non-strict mode of the default solver tests no overloaded call.

-- Every other function is @checked, so that the analyzer checks its arguments in
-- non-strict mode too. A table or function parameter also takes any: the analyzer cannot test an
-- argument against a table or a function type, and the editor still takes the parameter
-- types of a callback from its function type. A switch (`on`, `visible`, `shown`) takes
-- any value as its truth, and none as false.

-- Non-strict mode reports nothing about a member that a table or a value class lacks; it
-- only tests the arguments of @checked calls. So every table ends with an indexer that
-- makes any other member a @checked function that takes nothing (any call of it is
-- reported), and a class that no check tests (Color) one that makes an unknown field a
-- NotAMember, which no parameter takes (reported wherever it is passed on, after
-- arithmetic too). A class that a parameter or a @checked method's self tests has no such
-- indexer: the analyzer then keeps a refined value (after `if e.id ~= x`) as the class and
-- a table, and finds that table part no value of the class.
declare extern type NotAMember with
    function __add(self, other: any): NotAMember
    function __sub(self, other: any): NotAMember
    function __mul(self, other: any): NotAMember
    function __div(self, other: any): NotAMember
    function __idiv(self, other: any): NotAMember
    function __mod(self, other: any): NotAMember
    function __pow(self, other: any): NotAMember
    function __unm(self): NotAMember
    function __concat(self, other: any): NotAMember
end
@checked declare function __notAMember(notAMember: never): never

declare extern type Vector3 with
    X: number
    Y: number
    Z: number
    -- The length, sqrt(X*X + Y*Y + Z*Z).
    Magnitude: number
    -- t is not clamped: outside 0..1 it extrapolates along the line.
    @checked function Lerp(self, to: Vector3, t: number): Vector3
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
    @checked function ToEuler(self): (number, number, number)
    @checked function Inverse(self): Rotation
    -- Spherical blend toward `to`.
    @checked function Lerp(self, to: Rotation, t: number): Rotation
    -- A Rotation composes; a Vector3 is rotated.
    function __mul(self, other: Rotation): Rotation
    function __mul(self, other: Vector3): Vector3
end

declare extern type Color with
    -- Channels from 0 to 1; tostring gives "#rrggbb".
    R: number
    G: number
    B: number
    [string]: NotAMember
end

declare extern type Entity with
    -- The entity's script id.
    id: number
    -- Whether this player holds the action: "primary", "interact", "jump", or on the
    -- client for the local player an action id declared with Actions.define.
    @checked function isActionDown(self, action: string): boolean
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
    new: @checked (x: number?, y: number?, z: number?) -> Vector3,
    [string]: typeof(__notAMember),
}

declare Rotation: {
    identity: Rotation,
    -- A quaternion.
    new: @checked (x: number, y: number, z: number, w: number) -> Rotation,
    -- Radians.
    fromEuler: @checked (pitch: number, yaw: number, roll: number) -> Rotation,
    -- Radians, turned right-handedly about the axis.
    fromAxisAngle: @checked (axis: Vector3, angle: number) -> Rotation,
    -- up defaults to +Y.
    lookAt: @checked (from: Vector3, to: Vector3, up: Vector3?) -> Rotation,
    [string]: typeof(__notAMember),
}

declare Color: {
    -- Channels are clamped to 0..1 and must be finite.
    new: @checked (r: number, g: number, b: number) -> Color,
    -- Exactly "#rrggbb".
    fromHex: @checked (hex: string) -> Color,
    [string]: typeof(__notAMember),
}

declare World: {
    get: @checked (entity: Entity, component: string) -> { [string]: any }?,
    set: @checked (entity: Entity, component: string, field: string, value: any) -> (),
    add: @checked (entity: Entity, component: string, fields: { [string]: any }? | any) -> (),
    remove: @checked (entity: Entity, component: string) -> (),
    has: @checked (entity: Entity, component: string) -> boolean,
    -- Component names to their field tables.
    spawn: @checked (components: { [string]: { [string]: any } } | any) -> Entity,
    destroy: @checked (entity: Entity) -> (),
    exists: @checked (entity: Entity) -> boolean,
    -- The entities holding every one of the components, ascending.
    query: @checked (...string) -> { Entity },
    -- An entity of the scene by its name.
    find: @checked (sceneId: string) -> Entity?,
    -- Seconds of world time.
    time: @checked () -> number,
    -- The rows of a block's table.
    table: @checked (block: string, name: string) -> { { [string]: any } },
    -- While scripts load only. Defaults are values (their types inferred) or field specs.
    component: @checked (name: string, defaults: { [string]: any } | any, options: { replicated: boolean? }? | any) -> string,
    -- Range defaults: min -1000000, max 1000000.
    float: @checked (default: number, range: { min: number?, max: number? }? | any) -> FieldSpec,
    int: @checked (default: number, range: { min: number?, max: number? }? | any) -> FieldSpec,
    enum: @checked (default: string, variants: { string } | any) -> FieldSpec,
    -- While scripts load only. fn runs every tick for each entity holding all the components.
    system: @checked (name: string, components: { string } | any, fn: ((dt: number, entity: Entity, ...{ [string]: any }) -> ()) | any) -> (),
    raycast: @checked (origin: Vector3, dir: Vector3, options: HitOptions? | any) -> Hit?,
    spherecast: @checked (origin: Vector3, radius: number, dir: Vector3, options: HitOptions? | any) -> Hit?,
    -- Boxes are axis-aligned.
    boxcast: @checked (origin: Vector3, halfSize: Vector3, dir: Vector3, options: HitOptions? | any) -> Hit?,
    overlapSphere: @checked (center: Vector3, radius: number, options: HitOptions? | any) -> { Entity },
    overlapBox: @checked (center: Vector3, halfSize: Vector3, options: HitOptions? | any) -> { Entity },
    lineOfSight: @checked (from: Vector3, to: Vector3, options: HitOptions? | any) -> boolean,
    [string]: typeof(__notAMember),
}

declare Players: {
    -- Ascending.
    all: @checked () -> { Entity },
    -- Server only.
    onJoined: @checked (fn: ((player: Entity) -> ()) | any) -> (),
    -- Server only.
    onLeft: @checked (fn: ((player: Entity) -> ()) | any) -> (),
    -- Server only.
    onAction: @checked (id: string, fn: ((player: Entity, ...any) -> ()) | any) -> (),
    -- Client only: the player of this client, or nil.
    localPlayer: @checked () -> Entity?,
    -- Server only; nil gives the default character.
    setCharacter: @checked (player: Entity, character: string?) -> (),
    -- The player's session table.
    data: @checked (player: Entity) -> { [string]: any },
    -- The display name; fallback defaults to "?".
    name: @checked (player: Entity, fallback: string?) -> string,
    -- True when it starts a cooldown, false while one named key still runs.
    cooldown: @checked (player: Entity, key: string, seconds: number) -> boolean,
    -- Server only.
    setSpectator: @checked (player: Entity, on: boolean? | any) -> (),
    isSpectator: @checked (player: Entity) -> boolean,
    -- Ascending.
    spectators: @checked () -> { Entity },
    -- Server only; seconds is the length of the change.
    setSize: @checked (player: Entity, size: number, seconds: number?) -> (),
    size: @checked (player: Entity) -> number,
    [string]: typeof(__notAMember),
}

declare Physics: {
    -- World.raycast and its options are the newer form.
    raycast: @checked (origin: Vector3, dir: Vector3, maxDist: number, filter: BodyFilter? | any) -> RaycastHit?,
    overlapSphere: @checked (center: Vector3, radius: number, filter: BodyFilter? | any) -> { Entity },
    overlapBox: @checked (center: Vector3, half: Vector3, filter: BodyFilter? | any) -> { Entity },
    [string]: typeof(__notAMember),
}

declare Remote: {
    -- While scripts load only; both sides declare the event. rate limits sends per second.
    event: @checked (name: string, argDefaults: { [string]: any } | any, options: { rate: number? }? | any) -> string,
    -- Client only.
    send: @checked (name: string, args: { [string]: any }? | any) -> (),
    -- Server only.
    sendTo: @checked (player: Entity, name: string, args: { [string]: any }? | any) -> (),
    -- Server only.
    broadcast: @checked (name: string, args: { [string]: any }? | any) -> (),
    -- On the server the handler gets the sending player first.
    on: @checked (name: string, handler: ((...any) -> ()) | any) -> (),
    [string]: typeof(__notAMember),
}

declare Hud: {
    text: @checked (id: string, text: string, options: HudTextOptions? | any) -> (),
    button: @checked (id: string, label: string, options: HudButtonOptions | any) -> (),
    input: @checked (id: string, label: string, options: HudInputOptions? | any) -> (),
    -- True when an entry with that id was there.
    remove: @checked (id: string) -> boolean,
    bar: @checked (id: string, options: HudBarOptions | any) -> (),
    counter: @checked (id: string, options: HudCounterOptions | any) -> (),
    -- At most 120 characters; nil clears it.
    objective: @checked (text: string?) -> (),
    -- Seconds from now, 0 or more; nil clears it.
    timer: @checked (seconds: number?) -> (),
    -- At most 80 characters, shown 3 seconds; at most 16 at once.
    toast: @checked (text: string, options: HudToastOptions? | any) -> (),
    -- At most 80 characters.
    banner: @checked (text: string) -> (),
    setVisible: @checked (visible: boolean? | any) -> (),
    [string]: typeof(__notAMember),
}

declare Camera: {
    -- Returns the distance stored.
    setDistance: @checked (distance: number) -> number,
    -- Origin and direction of the player's aim, or nil and nil.
    aim: @checked () -> (Vector3?, Vector3?),
    -- Camera.setMode(mode) on the client, Camera.setMode(player, mode) on the server; nil
    -- goes back to the game's mode. In 2D games the server also takes "free" (with
    -- options) and "follow".
    setMode: @checked (playerOrMode: Entity | CameraMode?, mode: (CameraMode | "free" | "follow")?, options: FreeCameraOptions? | any) -> (),
    -- Also "kit" or "follow" when the world reports them.
    mode: @checked () -> string,
    setAiming: @checked (on: boolean? | any) -> (),
    -- Seconds.
    shake: @checked (intensity: number, duration: number) -> (),
    moveTo: @checked (position: Vector3, options: CameraMoveOptions? | any) -> (),
    lookAt: @checked (target: Vector3, options: CameraLookOptions? | any) -> (),
    returnToPlayer: @checked (options: CameraTurnOptions? | any) -> (),
    -- One entity or a list of 1 to 32.
    follow: @checked (target: Entity | { Entity } | any, options: CameraFollowOptions? | any) -> (),
    -- x, y, whether the point is on screen, and its depth; or nil.
    worldToScreen: @checked (point: Vector3) -> (number?, number?, boolean?, number?),
    pose: @checked () -> CameraPose?,
    -- The spectated player's name, or nil.
    spectator: @checked () -> string?,
    -- 2D games only.
    setBackground: @checked (layers: { BackgroundLayer }? | any) -> (),
    -- 2D games only: the play-plane point under a screen point, for the local player.
    screenToWorld: @checked (player: Entity, x: number, y: number) -> Vector3?,
    [string]: typeof(__notAMember),
}

type FreeCameraOptions = { bounds: { min: Vector3, max: Vector3 }?, zoom: { number }? }
type BackgroundLayer = { image: string, factor: number?, repeat_x: boolean? }

declare Input: {
    -- Client only: whether the local player holds the action.
    isDown: @checked (action: string) -> boolean,
    -- Server only: the player, the point on the player's plane, the entity under the tap or nil,
    -- the host of the base the point lies in or nil, "primary" or "secondary", the surface normal.
    onTap: @checked (handler: ((player: Entity, point: Vector3, entity: Entity?, host: Entity?, button: string, normal: Vector3) -> ()) | any) -> (),
    [string]: typeof(__notAMember),
}

declare Actions: {
    define: @checked (spec: ActionSpec | any) -> (),
    show: @checked (id: string, shown: boolean? | any) -> (),
    quickUse: @checked (on: boolean? | any) -> (),
    [string]: typeof(__notAMember),
}

declare Interact: {
    -- A prompt near the entity; nil text removes it.
    prompt: @checked (entity: Entity, text: string?) -> (),
    [string]: typeof(__notAMember),
}

type MenuKind = "inventory" | "shop" | "crafting" | "choice" | "dialog" | "list" | "confirm" | "panel"
type MenuSignal = {
    -- The handler gets the player and the signal's values.
    Connect: (self: MenuSignal, handler: (player: Entity, ...any) -> ()) -> (),
}
type MenuHandle = { id: number, player: Entity, kind: MenuKind, onPick: MenuSignal, onClose: MenuSignal }
type MenuSpec = { kind: MenuKind, title: string?, optional: boolean?, [string]: any }

declare Ui: {
    open: @checked (player: Entity, spec: MenuSpec | any) -> MenuHandle,
    -- True when the menu was changed.
    update: @checked (player: Entity, menu: MenuHandle | number | any, patch: { [string]: any } | any) -> boolean,
    -- True when a menu was closed.
    close: @checked (player: Entity, menu: MenuHandle | number | any) -> boolean,
    -- Texts of at most 2048 bytes.
    toast: @checked (player: Entity, text: string, opts: { icon: string? }? | any) -> (),
    banner: @checked (player: Entity, text: string) -> (),
    -- A moment's name is 1 to 32 characters.
    share: @checked (player: Entity, moment: { kind: "time" | "score" | "reached" | "unlocked", name: string, value: number? } | any) -> (),
    -- accent: a Color or "#rrggbb"; nil clears it.
    theme: @checked (opts: { accent: (Color | string)? } | any) -> (),
    [string]: typeof(__notAMember),
}

type PanelPlace = "top" | "bottom" | "left" | "right" | "center" | "sheet" | "modal"
type PanelElementType = "row" | "column" | "grid" | "stack" | "space" | "text" | "image" | "bar" | "ring" | "button" | "slot"
type PanelElement = {
    type: PanelElementType,
    id: string?,
    -- {x, y}, each 0 to 1.
    at: { number }?,
    -- A child also takes any table: the older solver types a table inside a list without
    -- the list's item type, so its type reads as a string.
    children: { PanelElement | { [string]: any } }?,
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
    -- Panel.show(player, spec) on the server, Panel.show(spec) on the client.
    show: ((player: Entity, spec: PanelSpec) -> PanelHandle) & ((spec: PanelSpec) -> PanelHandle),
    -- Panel.set(player, panel, id, changes) on the server, Panel.set(panel, id, changes) on
    -- the client; the panel is its handle or its id.
    set: ((player: Entity, panel: PanelHandle | string, id: string, changes: { [string]: any }) -> ()) & ((panel: PanelHandle | string, id: string, changes: { [string]: any }) -> ()),
    -- Panel.remove(player, panel) on the server, Panel.remove(panel) on the client. True
    -- when the panel was shown.
    remove: ((player: Entity, panel: PanelHandle | string) -> boolean) & ((panel: PanelHandle | string) -> boolean),
    [string]: typeof(__notAMember),
}

declare Device: {
    -- "touch" or "desktop".
    kind: string,
    -- "phone_portrait", "phone_landscape", "tablet" or "desktop".
    layout: string,
    [string]: typeof(__notAMember),
}

declare task: {
    -- Pauses the calling task; nil, 0 or less waits one tick. Returns the seconds waited.
    wait: @checked (seconds: number?) -> number,
    -- Calls fn with the values after the seconds (at least one tick).
    delay: @checked (seconds: number, fn: ((...any) -> ()) | any, ...any) -> (),
    -- Calls fn every interval, the first time one interval from now.
    every: @checked (seconds: number, fn: (() -> ()) | any) -> (),
    -- Runs fn at once as its own task; nests at most 64 deep.
    spawn: @checked (fn: ((...any) -> ()) | any, ...any) -> (),
    [string]: typeof(__notAMember),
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
    @checked function lookAt(self, target: any, options: TestCommandOptions? | any): ()
    @checked function walkTo(self, target: any, options: TestCommandOptions? | any): ()
    @checked function press(self, button: string, options: TestCommandOptions? | any): ()
    @checked function say(self, text: string, options: TestCommandOptions? | any): ()
    @checked function stop(self, options: TestCommandOptions? | any): ()
    @checked function edit(self, op: any, options: TestCommandOptions? | any): ()
    @checked function undo(self, options: TestCommandOptions? | any): ()
    @checked function select(self, text: string, options: TestCommandOptions? | any): ()
    @checked function agent(self, request: { [string]: any } | any, options: TestCommandOptions? | any): ()
    @checked function key(self, key: string, options: TestCommandOptions? | any): ()
    @checked function advanced(self, on: boolean?, options: TestCommandOptions? | any): ()
    -- The file name of the saved shot in the run's shots folder.
    @checked function screenshot(self, label: string): string
end
declare test: {
    -- Waits for the client of that name to join (default 60 s).
    client: @checked (name: string, options: { timeout: number? }? | any) -> TestClient,
    entities: @checked (filter: TestFilter? | any) -> { TestEntity },
    find: @checked (sceneId: string) -> TestEntity?,
    nearest: @checked (from: TestClient | TestEntity | TestPoint | any, filter: TestFilter? | any) -> TestEntity?,
    -- Polls the predicate until it gives neither nil nor false (default 10 s) and returns that.
    waitUntil: @checked (predicate: (() -> any) | any, timeout: number?) -> any,
    -- How many server events the run has received so far.
    eventMark: @checked () -> number,
    -- Waits for a server event that string.find matches (default 10 s), since a mark.
    expectEvent: @checked (pattern: string, timeout: number?, since: number?) -> string,
    -- Sets the interval of the periodic screenshots (default 2 s); 0 stops them.
    screenshotEvery: @checked (seconds: number?) -> (),
    log: @checked (text: string) -> (),
    [string]: typeof(__notAMember),
}

@checked declare function log(...: any): ()
