// The standard Lua libraries as game scripts get them (base with newproxy, coroutine, table,
// string, math, os, io with the methods of files, package with require's searchers, and debug),
// called from bytes with extreme arguments, a few calls in a row, on the player's real state,
// started afresh for each input on the demo game made in memory, under a short time limit and a
// small memory ceiling. The first byte chooses whether all calls share one engine entry or each
// call has an entry of its own, and whether they run in a coroutine resumed from another one.
// Then each call is a byte for the function, a byte for the number of arguments (0 to 5) and a
// byte per argument: below 32 a value an earlier call gave back, 255 and a byte a library
// function, otherwise a value of the driver's pool (numbers at the edges of 32 and 53 bits,
// NaN, infinities, -0, empty and long strings, patterns and formats, tables whose metamethods
// loop or recurse, files, proxies, the game's objects, coroutines in every state, the registry,
// library tables, environments and upvalues). The pool's callback makes the input's next call
// when it is called, so that a comparator, a metamethod, a hook, a coroutine or a finalizer
// calls the libraries in turn. Every call runs under pcall. After each entry, and after the
// collection that runs the input's finalizers, the engine must have returned within five times
// the time limit, with the state's memory within the ceiling and an eighth, the stack as before
// and the guard's hook on the state; a watch thread ends the run when an entry, or the closing
// of the state with its finalizers, goes on for good.
//
// A fuzz process must not end, start programs, read its standard input or write, rename or
// remove files, so the state differs from the game's in these: os.exit, os.execute, io.popen,
// os.remove, os.rename, os.tmpname and debug.debug raise; io.open opens for reading only and
// io.output takes open files only (both are the target's own functions); io.read is left out of
// the calls, and io.lines, dofile and loadfile always get a file name. Standard input and output
// are /dev/null, in case a call reaches them after all; io.tmpfile is kept. A file that never
// ends is a long file of zero bytes, not /dev/zero (see ZeroFilePath).
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

#include "LuaFuzzValues.h"
#include "script/LuaCall.h"
#include "script/LuaMemory.h"

namespace {

constexpr int32_t kTimeLimitMs = 200;
// Small, for a call whose work only the ceiling bounds (a file without end read whole, a
// separator a megabyte long joined a thousand times) runs between two of the hook's checks.
constexpr int64_t kMemoryCeiling = int64_t{16} << 20;
// Only the engine's own work, which the ceiling never refuses, takes the state past it.
constexpr int64_t kMemoryHeadroom = kMemoryCeiling / 8;
// The processor time of an entry, which a busy machine does not stretch as it stretches the wall
// clock's (an entry that the guard stopped in time was seen to take 3.3 s of wall time on a
// machine busy with other fuzzing): the sanitizers slow the hook's checks and the library calls
// between them, while an entry that no guard stops runs for ever.
constexpr int64_t kLongestEntryMs = 10 * kTimeLimitMs;
// An entry, or the state's end, still running after this is stuck where no guard reaches (a
// finalizer, a loop inside a library call).
constexpr int64_t kLongestWorkMs = 25 * kTimeLimitMs;

// Entries of one input, one call each; the driver makes 32 calls at most.
constexpr int kMostEntries = 40;

constexpr const char* kDriverKey = "fuzz_lua_libraries driver";
constexpr uint8_t kNoBytes[1] = {0};

// Made once per state, with the state's main thread as its argument; answers the driver.
constexpr const char kDriverSource[] = R"lua(
local mainThread, zeroFile = ...
local pcall, select, type, unpack, rawget = pcall, select, type, unpack, rawget
local ipairs, pairs, sort, byte, rep = ipairs, pairs, table.sort, string.byte, string.rep
local create, resume, yield, running, wrap =
    coroutine.create, coroutine.resume, coroutine.yield, coroutine.running, coroutine.wrap
local newproxy, setmetatable, getmetatable = newproxy, setmetatable, getmetatable
local getupvalue, getfenv, getregistry, getlocal =
    debug.getupvalue, debug.getfenv, debug.getregistry, debug.getlocal
local realMetatable = debug.getmetatable

-- Calls made in one input, those of callbacks included, and values kept from them.
local kMostCalls, kMostSeen = 32, 32

-- The functions the bytes choose from: "library.function", "file:method" for the methods and
-- metamethods of files, "package.loaders.N" for require's searchers.
local names = {
    'assert', 'collectgarbage', 'dofile', 'error', 'gcinfo', 'getfenv', 'getmetatable', 'ipairs',
    'load', 'loadfile', 'loadstring', 'module', 'newproxy', 'next', 'pairs', 'pcall', 'print',
    'rawequal', 'rawget', 'rawset', 'require', 'select', 'setfenv', 'setmetatable', 'tonumber',
    'tostring', 'type', 'unpack', 'xpcall',
    'coroutine.create', 'coroutine.resume', 'coroutine.running', 'coroutine.status',
    'coroutine.wrap', 'coroutine.yield',
    'table.concat', 'table.foreach', 'table.foreachi', 'table.getn', 'table.insert', 'table.maxn',
    'table.remove', 'table.setn', 'table.sort',
    'string.byte', 'string.char', 'string.dump', 'string.find', 'string.format', 'string.gfind',
    'string.gmatch', 'string.gsub', 'string.len', 'string.lower', 'string.match', 'string.rep',
    'string.reverse', 'string.sub', 'string.upper',
    'math.abs', 'math.acos', 'math.asin', 'math.atan', 'math.atan2', 'math.ceil', 'math.cos',
    'math.cosh', 'math.deg', 'math.exp', 'math.floor', 'math.fmod', 'math.frexp', 'math.ldexp',
    'math.log', 'math.log10', 'math.max', 'math.min', 'math.mod', 'math.modf', 'math.pow',
    'math.rad', 'math.random', 'math.randomseed', 'math.sin', 'math.sinh', 'math.sqrt',
    'math.tan', 'math.tanh',
    'os.clock', 'os.date', 'os.difftime', 'os.getenv', 'os.setlocale', 'os.time',
    'io.close', 'io.flush', 'io.input', 'io.lines', 'io.open', 'io.output', 'io.tmpfile',
    'io.type', 'io.write',
    'file:close', 'file:flush', 'file:lines', 'file:read', 'file:seek', 'file:setvbuf',
    'file:write', 'file:__gc', 'file:__tostring',
    'package.loadlib', 'package.seeall', 'package.loaders.1', 'package.loaders.2',
    'package.loaders.3', 'package.loaders.4',
    'debug.getfenv', 'debug.gethook', 'debug.getinfo', 'debug.getlocal', 'debug.getmetatable',
    'debug.getregistry', 'debug.getupvalue', 'debug.setfenv', 'debug.sethook', 'debug.setlocal',
    'debug.setmetatable', 'debug.setupvalue', 'debug.traceback',
}
-- Without a name these read standard input.
local nameNeeded = {dofile = true, loadfile = true, ['io.lines'] = true}

local fileMetatable = realMetatable(io.stdout)
local function resolve(name)
    local library, field = name:match('^(%w+)[.:](.+)$')
    if library == nil then
        return _G[name]
    elseif library == 'file' then
        if type(fileMetatable) ~= 'table' then return nil end
        local methods = rawget(fileMetatable, '__index')
        if field:sub(1, 2) == '__' or type(methods) ~= 'table' then
            return rawget(fileMetatable, field)
        end
        return rawget(methods, field)
    elseif name:match('^package%.loaders%.') then
        return package.loaders[tonumber(field:sub(9))]
    end
    return _G[library][field]
end
local functions = {}
for i, name in ipairs(names) do functions[i] = resolve(name) end

local input, position, made = '', 0, 0
local memo, seen, seenCount = {}, {}, 0
local resumer, stepper

local function keep(count, ...)
    if count > 3 then count = 3 end
    for i = 1, count do
        if seenCount >= kMostSeen then return end
        seenCount = seenCount + 1
        seen[seenCount] = (select(i, ...))
    end
end

local call
-- Makes the input's next call, with the arguments it was given kept as values; answers what the
-- call answered.
local function callback(...)
    return select(2, call(...))
end
local function loop() while true do end end
local function recurse(...) return 1 + recurse(...) end
local function recurseThroughC(...) return pcall(recurseThroughC, ...) end
local function identity(...) return ... end
local function yieldForEver(...) while true do yield(...) end end

local events = {'__index', '__newindex', '__call', '__add', '__sub', '__mul', '__div', '__mod',
    '__pow', '__unm', '__concat', '__len', '__eq', '__lt', '__le', '__tostring'}
local function fill(metatable, handler)
    for _, event in ipairs(events) do metatable[event] = handler end
    return metatable
end
local function tableWith(handler)
    return setmetatable({1, 2, 'three'}, fill({}, handler))
end
-- A proxy whose metamethods are the handler and, where the player allows finalizers, its __gc.
local function proxyWith(handler, finalizer)
    local proxy = newproxy(true)
    fill(getmetatable(proxy), handler)
    if finalizer ~= nil then pcall(function() getmetatable(proxy).__gc = finalizer end) end
    return proxy
end
local function recursiveTable()
    local t = {}
    return setmetatable(t, {
        __index = function(self, key) return self[key] end,
        __newindex = function(self, key, value) self[key] = value end,
        __call = function(self, ...) return (self(...)) end,
        __concat = function(a, b) return a .. b end,
        __lt = function(a, b) return a < b end,
        __le = function(a, b) return a <= b end,
        __unm = function(a) return -a end,
        __add = function(a, b) return a + b end,
        __tostring = tostring,
    })
end
local function tempFile()
    local file = io.tmpfile()
    file:write('first line\n', '42 3.5 -7 0x10\n', rep('x', 300), '\n\nlast')
    file:seek('set')
    return file
end
local function yielded()
    local co = create(yieldForEver)
    resume(co, 1, 2)
    return co
end
-- The registry's values, those under numbers first, then those under texts, each in order.
local function registryValues()
    local registry, numbers, texts, values = getregistry(), {}, {}, {}
    for key in pairs(registry) do
        if type(key) == 'number' then numbers[#numbers + 1] = key end
        if type(key) == 'string' then texts[#texts + 1] = key end
    end
    sort(numbers)
    sort(texts)
    for _, key in ipairs(numbers) do values[#values + 1] = registry[key] end
    for _, key in ipairs(texts) do values[#values + 1] = registry[key] end
    return values
end
local function registryValue(index)
    return function() return registryValues()[index] end
end
local function secondOf(...) return (select(2, ...)) end
-- A local of a C frame, read from inside the frame's callback.
local function localOfC(level, index)
    local found
    sort({2, 1}, function() found = secondOf(getlocal(level, index)) return false end)
    return found
end

-- The values arguments are taken from, each made when first chosen and then kept for the input.
local pool = {}
local function add(name, make) pool[#pool + 1] = {name, make} end
add('nil', function() return nil end)
add('true', function() return true end)
add('false', function() return false end)
add('number.0', function() return 0 end)
add('number.1', function() return 1 end)
add('number.2', function() return 2 end)
add('number.3', function() return 3 end)
add('number.4', function() return 4 end)
add('number.5', function() return 5 end)
add('number.10', function() return 10 end)
add('number.-1', function() return -1 end)
add('number.-2', function() return -2 end)
add('number.255', function() return 255 end)
add('number.256', function() return 256 end)
add('number.1000', function() return 1000 end)
add('number.int32.max', function() return 2147483647 end)
add('number.2^31', function() return 2147483648 end)
add('number.int32.min', function() return -2147483648 end)
add('number.-int32.max', function() return -2147483647 end)
add('number.2^32', function() return 4294967296 end)
add('number.2^53', function() return 2 ^ 53 end)
add('number.-2^53', function() return -2 ^ 53 end)
add('number.2^63', function() return 2 ^ 63 end)
add('number.-2^63', function() return -2 ^ 63 end)
add('number.max', function() return 1.7976931348623157e308 end)
add('number.-max', function() return -1.7976931348623157e308 end)
add('number.inf', function() return 1 / 0 end)
add('number.-inf', function() return -1 / 0 end)
add('number.nan', function() return 0 / 0 end)
add('number.-0', function() local zero = 0 return -zero end)
add('number.0.5', function() return 0.5 end)
add('number.-0.5', function() return -0.5 end)
add('number.denormal', function() return 5e-324 end)
add('string.empty', function() return '' end)
add('string.a', function() return 'a' end)
add('string.abc', function() return 'abc' end)
add('string.10', function() return '10' end)
add('string.-1', function() return '-1' end)
add('string.hex', function() return '0x10' end)
add('string.spaced', function() return ' 10 ' end)
add('string.1e999', function() return '1e999' end)
add('string.nan', function() return 'nan' end)
add('string.zeros', function() return 'a\0b\0' end)
add('string.utf8', function() return '\195\169\226\130\172\240\159\152\128' end)
add('string.lines', function() return 'one\ntwo\n\nthree' end)
add('string.long', function() return rep('x', 4096) end)
add('string.huge', function() return rep('a', 1048576) end)
add('pattern.percent', function() return '%' end)
add('pattern.letters', function() return '%a+' end)
add('pattern.balanced', function() return '%b()' end)
add('pattern.frontier', function() return '%f[%w]' end)
add('pattern.open.set', function() return '[^' end)
add('pattern.open.capture', function() return '(()' end)
add('pattern.back.reference', function() return '(.-)%1' end)
add('pattern.bad.reference', function() return '%1' end)
add('pattern.backtracking', function() return rep('a*', 30) .. 'b' end)
add('pattern.positions', function() return '()' end)
add('format.d', function() return '%d' end)
add('format.s', function() return '%s' end)
add('format.q', function() return '%q' end)
add('format.f', function() return '%5.2f' end)
add('format.c', function() return '%c' end)
add('format.x', function() return '%x' end)
add('format.wide', function() return '%99.99f' end)
add('format.mixed', function() return '%-5s|%05d|%g' end)
add('format.star', function() return '%*d' end)
add('date.table', function() return '*t' end)
add('date.utc.table', function() return '!*t' end)
add('date.c', function() return '%c' end)
add('date.full', function() return '!%Y-%m-%d %H:%M:%S %Ez %' end)
add('read.all', function() return '*a' end)
add('read.line', function() return '*l' end)
add('read.number', function() return '*n' end)
add('gc.collect', function() return 'collect' end)
add('gc.count', function() return 'count' end)
add('gc.step', function() return 'step' end)
add('gc.stop', function() return 'stop' end)
add('gc.restart', function() return 'restart' end)
add('gc.setpause', function() return 'setpause' end)
add('gc.setstepmul', function() return 'setstepmul' end)
add('hook.call', function() return 'c' end)
add('hook.return', function() return 'r' end)
add('hook.line', function() return 'l' end)
add('hook.all', function() return 'crl' end)
add('info.all', function() return 'nSluf' end)
add('info.lines', function() return 'L' end)
add('info.function', function() return '>S' end)
add('seek.set', function() return 'set' end)
add('seek.cur', function() return 'cur' end)
add('seek.end', function() return 'end' end)
add('buffer.no', function() return 'no' end)
add('buffer.full', function() return 'full' end)
add('buffer.line', function() return 'line' end)
add('key.__index', function() return '__index' end)
add('key.__gc', function() return '__gc' end)
add('key.__mode', function() return '__mode' end)
add('key.__metatable', function() return '__metatable' end)
add('key.__call', function() return '__call' end)
add('key.kv', function() return 'kv' end)
add('key._G', function() return '_G' end)
add('key._LOADED', function() return '_LOADED' end)
add('key.FILE*', function() return 'FILE*' end)
add('key.path', function() return 'path' end)
add('key.cpath', function() return 'cpath' end)
add('chunk.return', function() return 'return 1, ...' end)
add('chunk.loop', function() return 'while true do end' end)
add('chunk.memory', function() return 'local s = "x" for i = 1, 40 do s = s .. s end' end)
add('chunk.error', function() return 'error("chunk", 0)' end)
add('chunk.yield', function() return 'return coroutine.yield(1)' end)
add('chunk.syntax', function() return 'x = (' end)
add('chunk.binary', function() return '\27Lua\81\0' end)
add('chunk.dumped', function() return string.dump(function(a) return a end) end)
add('chunk.name', function() return '=stdin' end)
add('path.null', function() return '/dev/null' end)
add('path.zero', function() return zeroFile end)
add('path.root', function() return '/' end)
add('path.missing', function() return '/nonexistent/file' end)
add('module.missing', function() return 'no.such.module' end)
add('locale.C', function() return 'C' end)
add('locale.german', function() return 'de_DE.UTF-8' end)
add('locale.numeric', function() return 'numeric' end)
add('locale.all', function() return 'all' end)
add('environment.HOME', function() return 'HOME' end)
add('symbol.getpid', function() return 'getpid' end)
add('table.empty', function() return {} end)
add('table.array', function() return {5, 3, 1, 4, 2} end)
add('table.strings', function() return {'a', 'b', 'c'} end)
add('table.holes', function() return {1, nil, 3, nil, 5} end)
add('table.large', function() local t = {} for i = 1, 1000 do t[i] = i end return t end)
add('table.nan', function() return {3, 0 / 0, 1, 0 / 0, 2} end)
add('table.mixed', function() return {1, 'a', {}, 2.5, false, x = 1} end)
add('table.self', function() local t = {} t[1], t.x = t, t return t end)
add('table.time', function() return {year = 2000, month = 1, day = 1, hour = 12} end)
add('table.time.extreme', function() return {year = 2 ^ 31, month = -5, day = 1e10} end)
add('table.callbacks', function() return tableWith(callback) end)
add('table.loops', function() return tableWith(loop) end)
add('table.errors', function() return tableWith(error) end)
add('table.recursive', recursiveTable)
add('table.chain', function()
    local t = {}
    return setmetatable(t, {__index = t, __newindex = t})
end)
add('table.wrong', function()
    return setmetatable({}, {__index = 5, __call = 5, __tostring = function() return {} end,
        __lt = function() return {} end, __concat = true})
end)
add('table.unstable', function()
    local flip = false
    return setmetatable({}, {__lt = function() flip = not flip return flip end})
end)
add('table.unstable.array', function()
    local flip, t = false, {}
    local mt = {__lt = function() flip = not flip return flip end}
    for i = 1, 50 do t[i] = setmetatable({}, mt) end
    return t
end)
add('table.locked', function() return setmetatable({}, {__metatable = 'locked'}) end)
add('table.weak', function() return setmetatable({{}, {}, k = {}}, {__mode = 'kv'}) end)
add('game', function() return game end)
add('emptyObject', function() return emptyObject end)
add('file.stdout', function() return io.stdout end)
add('file.temporary', tempFile)
add('file.null', function() return io.open('/dev/null') end)
add('file.closed', function() local file = io.tmpfile() file:close() return file end)
add('proxy', function() return newproxy() end)
add('proxy.metatable', function() return newproxy(true) end)
add('proxy.callbacks', function() return proxyWith(callback, callback) end)
add('proxy.loops', function() return proxyWith(loop) end)
add('proxy.finalizer.loop', function() return proxyWith(identity, loop) end)
add('proxy.finalizer.error', function() return proxyWith(identity, error) end)
add('proxy.shared', function() return newproxy(proxyWith(callback)) end)
add('thread.main', function() return mainThread end)
add('thread.running', function() return running() end)
add('thread.resumer', function() return resumer end)
add('thread.new', function() return create(callback) end)
add('thread.looping', function() return create(loop) end)
add('thread.yielded', yielded)
add('thread.dead', function() local co = create(identity) resume(co) return co end)
add('thread.failed', function()
    local co = create(function(...) error(...) end)
    resume(co, 'failed')
    return co
end)
add('function.callback', function() return callback end)
add('function.loop', function() return loop end)
add('function.recurse', function() return recurse end)
add('function.recurse.c', function() return recurseThroughC end)
add('function.identity', function() return identity end)
add('function.many', function() return function() return unpack({}, 1, 200) end end)
add('function.upvalues', function()
    local first, second = {}, 'text'
    return function(a, b) local c = first return second, c, a, b end
end)
add('wrap.callback', function() return wrap(callback) end)
add('wrap.yielder', function() return wrap(yieldForEver) end)
add('wrap.dead', function() local f = wrap(identity) f() return f end)
add('iterator.gmatch', function() return string.gmatch('a b c', '%a') end)
add('iterator.lines', function() return tempFile():lines() end)
add('iterator.io.lines', function() return io.lines('/dev/null') end)
add('iterator.ipairs', function() return (ipairs({})) end)
add('library._G', function() return _G end)
add('library.string', function() return string end)
add('library.table', function() return table end)
add('library.math', function() return math end)
add('library.os', function() return os end)
add('library.io', function() return io end)
add('library.package', function() return package end)
add('library.debug', function() return debug end)
add('library.coroutine', function() return coroutine end)
add('package.loaded', function() return package.loaded end)
add('package.loaders', function() return package.loaders end)
add('package.preload', function() return package.preload end)
add('registry', function() return getregistry() end)
add('registry.1', registryValue(1))
add('registry.2', registryValue(2))
add('registry.3', registryValue(3))
add('registry.4', registryValue(4))
add('registry.5', registryValue(5))
add('registry.6', registryValue(6))
add('registry.7', registryValue(7))
add('registry.8', registryValue(8))
add('metatable.string', function() return realMetatable('') end)
add('metatable.file', function() return realMetatable(io.stdout) end)
add('metatable.game', function() return realMetatable(game) end)
add('environment.io', function() return getfenv(io.write) end)
add('environment.file', function() return getfenv(io.stdout) end)
add('environment.thread', function() return getfenv(mainThread) end)
add('upvalue.loadstring', function() return secondOf(getupvalue(loadstring, 1)) end)
add('upvalue.pairs', function() return secondOf(getupvalue(pairs, 1)) end)
add('upvalue.newproxy', function() return secondOf(getupvalue(newproxy, 1)) end)
add('upvalue.wrap', function() return secondOf(getupvalue(wrap(identity), 1)) end)
add('upvalue.gmatch', function() return secondOf(getupvalue(string.gmatch('ab', '.'), 1)) end)
add('local.sort', function() return localOfC(2, 1) end)
add('local.sort.2', function() return localOfC(2, 2) end)

local function nextByte()
    position = position + 1
    return byte(input, position) or 0
end

local function value()
    local b = nextByte()
    if b < kMostSeen then return seen[b + 1] end
    if b == 255 then return functions[nextByte() % #functions + 1] end
    local index = (b - kMostSeen) % #pool + 1
    local made = memo[index]
    if made == nil then
        local ok, result = pcall(pool[index][2])
        if ok then made, memo[index] = result, result end
    end
    return made
end

local function results(ok, ...)
    keep(select('#', ...), ...)
    return ...
end

-- Makes the next call; answers false when the input has no more, else true and the results.
call = function(...)
    keep(select('#', ...), ...)
    if position >= #input or made >= kMostCalls then return false end
    made = made + 1
    local which = nextByte() % #functions + 1
    local count = nextByte() % 6
    local arguments = {}
    for i = 1, count do arguments[i] = value() end
    if nameNeeded[names[which]] and arguments[1] == nil then
        arguments[1] = '/dev/null'
        if count == 0 then count = 1 end
    end
    return true, results(pcall(functions[which], unpack(arguments, 1, count)))
end

local driver = {}
function driver.start(bytes)
    input, position, made = bytes, 1, 0
    if (byte(bytes, 1) or 0) % 4 < 2 then
        stepper = call
        return true
    end
    -- The calls run in a coroutine that another one resumes, one call per resumption.
    local inner = create(function() while call() do yield(true) end return false end)
    local outer = create(function()
        resumer = running()
        while true do
            local ok, more = resume(inner)
            if not (ok and more) then return false end
            yield(true)
        end
    end)
    stepper = function()
        local ok, more = resume(outer)
        return ok and more
    end
    return true
end
function driver.step()
    return (stepper())
end
function driver.run(bytes)
    driver.start(bytes)
    while stepper() do end
    return false
end
-- Lets go of every value of the input, for the collection that follows.
function driver.finish()
    input, memo, seen, seenCount, resumer, stepper = '', {}, {}, 0, nil, nil
    return false
end
return driver
)lua";

[[noreturn]] void Fail(const std::string& reason)
{
    std::fprintf(stderr, "fuzz_lua_libraries: %s\n", reason.c_str());
    std::fflush(stderr);
    std::abort();
}

// The processor time the calling thread has used, in milliseconds.
int64_t ThreadMillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t MillisecondsNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// When the engine's running piece of work (the state's start, an entry, the state's end)
// began; 0 between inputs. An input with an entry per call may rightly run for many time limits.
std::atomic<int64_t> g_workStart{0};

void WatchWork()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int64_t start = g_workStart.load();
        if (start != 0 && MillisecondsNow() - start > kLongestWorkMs) {
            Fail("the engine still runs after " + std::to_string(kLongestWorkMs) +
                 " ms: a call that no guard stops");
        }
    }
}

int Refuse(lua_State* L)
{
    return luaL_error(L, "left out of the fuzz target");
}

// io.open for reading only. Its environment is that of the io library, whose __close the file
// takes, as io.open's own does.
int OpenForReading(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
        return luaL_error(L, "io.open for writing is left out of the fuzz target");
    }
    auto* handle = static_cast<FILE**>(lua_newuserdata(L, sizeof(FILE*)));
    *handle = nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (!lua_istable(L, -1)) {
        return luaL_error(L, "the files' metatable is gone");
    }
    lua_setmetatable(L, -2);
    *handle = std::fopen(name, mode);
    if (*handle != nullptr) {
        return 1;
    }
    const int error = errno;
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, std::strerror(error));
    lua_pushinteger(L, error);
    return 3;
}

// io.output for open files only, in the io library's environment, whose second entry is the
// default output: a name would open a file for writing.
int SetOutputFile(lua_State* L)
{
    constexpr int kOutputEntry = 2;
    if (!lua_isnoneornil(L, 1)) {
        if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
            return luaL_error(L, "io.output with a file name is left out of the fuzz target");
        }
        if (*static_cast<FILE**>(luaL_checkudata(L, 1, LUA_FILEHANDLE)) == nullptr) {
            return luaL_error(L, "attempt to use a closed file");
        }
        lua_pushvalue(L, 1);
        lua_rawseti(L, LUA_ENVIRONINDEX, kOutputEntry);
    }
    lua_rawgeti(L, LUA_ENVIRONINDEX, kOutputEntry);
    return 1;
}

struct TReplacement
{
    const char* library;
    const char* name;
    lua_CFunction function;
};

const TReplacement kReplacements[] = {
    {"os", "exit", Refuse},     {"os", "execute", Refuse},      {"os", "remove", Refuse},
    {"os", "rename", Refuse},   {"os", "tmpname", Refuse},      {"io", "popen", Refuse},
    {"debug", "debug", Refuse}, {"io", "open", OpenForReading}, {"io", "output", SetOutputFile},
};

// Puts the target's functions in place of those a fuzz process must not run.
class TReplaceBody final : public TLuaBody
{
public:
    int Run(lua_State* L) override
    {
        lua_getfield(L, LUA_GLOBALSINDEX, "io");
        lua_getfield(L, -1, "write");
        lua_getfenv(L, -1);
        const int ioEnvironment = lua_gettop(L);
        for (const TReplacement& replacement : kReplacements) {
            lua_getfield(L, LUA_GLOBALSINDEX, replacement.library);
            lua_pushcfunction(L, replacement.function);
            lua_pushvalue(L, ioEnvironment);
            lua_setfenv(L, -2);
            lua_setfield(L, -2, replacement.name);
            lua_pop(L, 1);
        }
        return 0;
    }
};

// The driver compiled once: each state loads it from this, which takes a fraction of the time.
std::string g_driverBytecode;

int AppendToDriverBytecode(lua_State* L, const void* bytes, size_t size, void* unused)
{
    g_driverBytecode.append(static_cast<const char*>(bytes), size);
    return 0;
}

// A long file of zero bytes for the calls that read a file to its end or the ceiling. Not
// /dev/zero: Lua's read_line takes each piece of zero bytes for an empty one and reads such a
// device for ever inside one call, which no guard of the player stops (its stall watch ends the
// player); a file of 64 MB ends. Removed when the process ends.
const char* ZeroFilePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_lua_libraries_zeros_XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor < 0 || ftruncate(descriptor, off_t{64} << 20) != 0) {
            Fail("the file of zero bytes could not be made");
        }
        close(descriptor);
        static std::string made = name;
        std::atexit([] { unlink(made.c_str()); });
        return made;
    }();
    return path.c_str();
}

// Makes the driver and keeps it in the registry.
class TSetupBody final : public TLuaBody
{
public:
    int Run(lua_State* L) override
    {
        const bool compiled = !g_driverBytecode.empty();
        const int status =
            compiled
                ? luaL_loadbuffer(L, g_driverBytecode.data(), g_driverBytecode.size(), "=driver")
                : luaL_loadbuffer(L, kDriverSource, sizeof(kDriverSource) - 1, "=driver");
        if (status != 0) {
            lua_error(L);
        }
        if (!compiled) {
            lua_dump(L, AppendToDriverBytecode, nullptr);
        }
        lua_pushthread(L);
        lua_pushstring(L, ZeroFilePath());
        lua_call(L, 2, 1);
        lua_setfield(L, LUA_REGISTRYINDEX, kDriverKey);
        return 0;
    }
};

// Calls one of the driver's functions with the input; its one result says whether calls are
// left. The finish collects all garbage afterwards, which runs the input's finalizers.
class TDriverBody final : public TLuaBody
{
public:
    TDriverBody(const char* function, const uint8_t* data, size_t size)
        : m_function(function), m_data(data), m_size(size)
    {}

    int Run(lua_State* L) override
    {
        lua_getfield(L, LUA_REGISTRYINDEX, kDriverKey);
        lua_getfield(L, -1, m_function);
        lua_pushlstring(L, reinterpret_cast<const char*>(m_data), m_size);
        lua_call(L, 1, 1);
        if (std::strcmp(m_function, "finish") == 0) {
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        return 1;
    }

private:
    const char* m_function;
    const uint8_t* m_data;
    size_t m_size;
};

struct TTarget
{
    TOrvaneGame* project;
    std::string locale;
};

const TTarget& Target()
{
    static const TTarget target = [] {
        static wxLogNull s_quiet;
        if (std::freopen("/dev/null", "r", stdin) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr) {
            Fail("standard input and output could not be put on /dev/null");
        }
        SetLuaTimeLimit(kTimeLimitMs);
        SetLuaMemoryLimit(kMemoryCeiling);
        std::thread(WatchWork).detach();
        return TTarget{lua_fuzz::MakeLastingProject(true), std::setlocale(LC_ALL, nullptr)};
    }();
    return target;
}

enum class TEntryEnd
{
    eCallsLeft,
    eDone,
    eFailed
};

// Runs the body as an entry and checks the engine afterwards; whether the body answered that
// calls are left, or failed.
TEntryEnd RunChecked(lua_State* L, lua_Hook guardHook, TLuaBody& body)
{
    const int top = lua_gettop(L);
    const int64_t start = ThreadMillisecondsNow();
    g_workStart = MillisecondsNow();
    wxString message;
    const TLuaEntryLabel label("the fuzz target's calls");
    TEntryEnd end = TEntryEnd::eFailed;
    if (RunLuaProtected(L, label, body, 1, message) == 0) {
        end = lua_toboolean(L, -1) ? TEntryEnd::eCallsLeft : TEntryEnd::eDone;
        lua_pop(L, 1);
    }
    const int64_t elapsed = ThreadMillisecondsNow() - start;
    if (elapsed > kLongestEntryMs) {
        Fail("an entry ran for " + std::to_string(elapsed) + " ms of processor time");
    }
    const size_t memory = GetLuaMemoryInUse(L);
    if (memory > static_cast<size_t>(kMemoryCeiling + kMemoryHeadroom)) {
        Fail("the state holds " + std::to_string(memory) + " bytes after an entry");
    }
    if (lua_gettop(L) != top) {
        Fail("the stack went from " + std::to_string(top) + " to " + std::to_string(lua_gettop(L)) +
             " values");
    }
    if (lua_gethook(L) != guardHook || (lua_gethookmask(L) & LUA_MASKCOUNT) == 0) {
        Fail("the guard's hook is gone from the state");
    }
    return end;
}

// The target's own code, which ends by itself, runs without the time limit: on a busy machine it
// was seen to pass the limit and be stopped.
void RunPreparation(lua_State* L, TLuaBody& body, const char* what)
{
    wxString message;
    const TLuaEntryLabel label("the fuzz target's preparation");
    SetLuaTimeLimit(0);
    const int status = RunLuaProtected(L, label, body, 0, message);
    SetLuaTimeLimit(kTimeLimitMs);
    if (status != 0) {
        Fail(std::string(what) + ": " + message.ToStdString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TTarget& target = Target();
    g_workStart = MillisecondsNow();
    if (!RegisterPlayerCommands(*target.project, "/tmp/")) {
        Fail("scripting did not start");
    }
    lua_State* L = g_luaState;
    const lua_Hook guardHook = lua_gethook(L);
    TReplaceBody replace;
    RunPreparation(L, replace, "the left-out functions were not replaced");
    TSetupBody setup;
    RunPreparation(L, setup, "the driver was not made");
    if (size > 0 && (data[0] & 1) != 0) {
        // An entry that failed (the time ran out) leaves the next call to an entry of its own.
        TDriverBody start("start", data, size);
        TEntryEnd end = RunChecked(L, guardHook, start);
        TDriverBody step("step", kNoBytes, 0);
        for (int entries = 0; end != TEntryEnd::eDone && entries < kMostEntries; ++entries) {
            end = RunChecked(L, guardHook, step);
        }
    } else {
        TDriverBody run("run", data, size);
        RunChecked(L, guardHook, run);
    }
    TDriverBody finish("finish", kNoBytes, 0);
    RunChecked(L, guardHook, finish);
    // Closing the state runs the finalizers that are left.
    g_workStart = MillisecondsNow();
    ShutdownScripting();
    std::setlocale(LC_ALL, target.locale.c_str());
    g_workStart = 0;
    return 0;
}
