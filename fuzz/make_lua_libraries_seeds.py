# Writes the seeds of fuzz_lua_libraries into the directory given: calls of every function of the
# target's table, and the calls that got round the script guard or crashed the player. The
# function and pool names are read from the target's driver, so the seeds follow its tables.
#   python3 fuzz/make_lua_libraries_seeds.py fuzz/corpus/lua_libraries
import os, re, sys

out = sys.argv[1]
source = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'lua_libraries.cpp')).read()
names_block = source[source.index('local names = {'):]
names_block = names_block[:names_block.index('\n}\n')]
FUNCTIONS = re.findall(r"'([^']+)'", names_block)
POOL = re.findall(r"^add\('([^']+)'", source, re.M)
# Argument bytes below this are values kept from earlier calls; 255 and a byte name a function.
KEPT = 32
assert len(POOL) <= 255 - KEPT, len(POOL)

EACH_ENTRY, IN_COROUTINE = 1, 2

def argument(a):
    # "#k": the k-th value kept from the calls and callbacks so far (each keeps its first three);
    # "@name": the library function; anything else a value of the pool.
    if a.startswith('#'):
        return bytes([int(a[1:]) - 1])
    if a.startswith('@'):
        return bytes([255, FUNCTIONS.index(a[1:])])
    return bytes([KEPT + POOL.index(a)])

def seed(flags, *calls):
    data = bytes([flags])
    for function, *arguments in calls:
        data += bytes([FUNCTIONS.index(function), len(arguments)])
        data += b''.join(argument(a) for a in arguments)
    return data

seeds = {}
# Every function of the table with ordinary and extreme arguments, library by library.
seeds['base_values'] = seed(0,
    ('assert', 'true', 'string.a'), ('assert', 'false', 'table.callbacks'),
    ('error', 'table.recursive', 'number.2'), ('getfenv', 'number.1'),
    ('getfenv', 'function.upvalues'), ('getmetatable', 'string.a'),
    ('getmetatable', 'table.locked'), ('ipairs', 'table.holes'), ('next', 'table.mixed'),
    ('next', 'table.mixed', 'string.abc'), ('pairs', 'table.callbacks'),
    ('rawequal', 'number.nan', 'number.nan'), ('rawget', 'table.chain', 'number.1'),
    ('rawset', 'table.chain', 'number.nan', 'true'), ('select', 'number.int32.min', 'number.1'),
    ('select', 'string.-1', 'number.1', 'number.2'), ('setfenv', 'number.1', 'table.empty'),
    ('setmetatable', 'table.locked', 'table.empty'), ('tonumber', 'string.hex', 'number.10'),
    ('tonumber', 'string.a', 'number.2^31'), ('tostring', 'table.wrong'),
    ('tostring', 'table.recursive'), ('type', 'thread.failed'),
    ('unpack', 'table.large', 'number.1', 'number.1000'), ('print', 'number.-0', 'table.wrong'),
    ('xpcall', 'function.recurse', 'function.recurse'), ('gcinfo',),
    ('collectgarbage', 'gc.count'))
seeds['base_chunks'] = seed(0,
    ('loadstring', 'chunk.return'), ('pcall', '#1', 'number.inf'),
    ('loadstring', 'chunk.binary'), ('loadstring', 'chunk.dumped'),
    ('loadstring', 'chunk.syntax', 'chunk.name'), ('load', 'function.identity'),
    ('load', 'wrap.yielder'), ('loadfile', 'path.null'), ('loadfile', 'path.root'),
    ('dofile', 'path.null'), ('dofile',), ('require', 'module.missing'),
    ('require', 'library.string'), ('module', 'string.abc', '@package.seeall'),
    ('newproxy', 'true'), ('newproxy', 'proxy.callbacks'), ('newproxy', 'table.empty'),
    ('collectgarbage', 'gc.step', 'number.int32.max'),
    ('collectgarbage', 'gc.setpause', 'number.-1'), ('collectgarbage', 'gc.stop'),
    ('collectgarbage', 'gc.restart'), ('collectgarbage', 'gc.setstepmul', 'number.2^53'),
    ('collectgarbage', 'gc.collect'))
seeds['coroutines'] = seed(0,
    ('coroutine.create', 'function.callback'), ('coroutine.resume', '#1', 'number.1'),
    ('coroutine.status', 'thread.yielded'), ('coroutine.resume', 'thread.yielded', 'string.a'),
    ('coroutine.resume', 'thread.dead'), ('coroutine.resume', 'thread.failed'),
    ('coroutine.resume', 'thread.main'), ('coroutine.status', 'thread.main'),
    ('coroutine.running',), ('coroutine.wrap', 'function.loop'), ('pcall', 'wrap.dead'),
    ('pcall', 'wrap.yielder', 'number.nan'), ('coroutine.yield', 'number.1'),
    ('coroutine.create', '@print'), ('coroutine.resume', 'thread.new', 'string.a'))
seeds['coroutine_in_coroutine'] = seed(IN_COROUTINE,
    ('coroutine.status', 'thread.running'), ('coroutine.status', 'thread.resumer'),
    ('coroutine.resume', 'thread.resumer'), ('coroutine.resume', 'thread.running'),
    ('coroutine.yield', 'number.1'), ('debug.traceback', 'thread.resumer'),
    ('debug.getinfo', 'thread.resumer', 'number.1', 'info.all'),
    ('debug.getlocal', 'thread.main', 'number.1', 'number.1'),
    ('coroutine.wrap', 'function.callback'), ('pcall', 'wrap.callback'),
    ('string.rep', 'string.a', 'number.3'))
seeds['tables'] = seed(0,
    ('table.concat', 'table.strings', 'string.zeros', 'number.1', 'number.3'),
    ('table.concat', 'table.empty', 'string.empty', 'number.1', 'number.int32.max'),
    ('table.concat', 'table.mixed'), ('table.foreach', 'table.mixed', 'function.identity'),
    ('table.foreachi', 'table.holes', 'function.callback'), ('table.getn', 'table.holes'),
    ('table.maxn', 'table.mixed'), ('table.setn', 'table.array', 'number.3'),
    ('table.insert', 'table.array', 'number.int32.max', 'string.a'),
    ('table.insert', 'table.large', 'number.1', 'number.2'),
    ('table.remove', 'table.empty', 'number.int32.min'), ('table.remove', 'table.large'),
    ('table.sort', 'table.nan'), ('table.sort', 'table.unstable.array'),
    ('table.sort', 'table.mixed'), ('table.sort', 'table.large', 'function.identity'),
    ('table.sort', 'table.array', 'function.callback'), ('type', 'number.1'),
    ('table.insert', 'table.array', 'number.-int32.max', 'string.a'))
seeds['strings'] = seed(0,
    ('string.byte', 'string.utf8', 'number.int32.min', 'number.int32.max'),
    ('string.char', 'number.255', 'number.256'), ('string.dump', 'function.upvalues'),
    ('string.dump', '@print'), ('string.find', 'string.long', 'pattern.backtracking'),
    ('string.find', 'string.abc', 'string.empty', 'number.int32.max', 'true'),
    ('string.format', 'format.mixed', 'string.huge', 'number.nan', 'number.-inf'),
    ('string.format', 'format.q', 'string.zeros'), ('string.format', 'format.wide', 'number.max'),
    ('string.format', 'format.star', 'number.1'), ('string.format', 'format.c', 'number.2^63'),
    ('string.format', 'format.x', 'number.-2^53'),
    ('string.gfind', 'string.lines', 'pattern.positions'),
    ('string.gmatch', 'string.lines', 'pattern.open.capture'),
    ('string.gsub', 'string.long', 'pattern.letters', 'table.callbacks', 'number.3'),
    ('string.gsub', 'string.abc', 'pattern.bad.reference', 'format.s'),
    ('string.len', 'string.huge'), ('string.lower', 'string.utf8'),
    ('string.match', 'string.lines', 'pattern.back.reference', 'number.-2^63'),
    ('string.match', 'string.a', 'pattern.frontier'),
    ('string.match', 'string.a', 'pattern.open.set'),
    ('string.match', 'string.abc', 'pattern.balanced'),
    ('string.match', 'string.a', 'pattern.percent'),
    ('string.rep', 'string.huge', 'number.2^31'), ('string.rep', 'string.empty', 'number.2^63'),
    ('string.reverse', 'string.zeros'),
    ('string.sub', 'string.abc', 'number.int32.min', 'number.nan'),
    ('string.upper', 'number.-0'), ('string.format', 'format.d', 'number.inf'),
    ('string.format', 'format.f', 'string.1e999'))
seeds['math_a'] = seed(0,
    ('math.abs', 'number.int32.min'), ('math.acos', 'number.2'), ('math.asin', 'number.nan'),
    ('math.atan', 'number.inf'), ('math.atan2', 'number.-0', 'number.-0'),
    ('math.ceil', 'number.-0.5'), ('math.cos', 'number.max'), ('math.cosh', 'number.1000'),
    ('math.deg', 'number.-max'), ('math.exp', 'number.1000'), ('math.floor', 'number.nan'),
    ('math.fmod', 'number.1', 'number.0'), ('math.fmod', 'number.inf', 'number.2'),
    ('math.frexp', 'number.denormal'), ('math.ldexp', 'number.1', 'number.2^31'),
    ('math.log', 'number.-1'), ('math.log10', 'number.0'))
seeds['math_b'] = seed(0,
    ('math.max', 'number.nan', 'number.1', 'number.-inf'), ('math.max',),
    ('math.min', 'string.10', 'number.nan'), ('math.mod', 'number.int32.min', 'number.-1'),
    ('math.modf', 'number.-inf'), ('math.pow', 'number.-1', 'number.0.5'),
    ('math.rad', 'number.inf'), ('math.random', 'number.int32.max'),
    ('math.random', 'number.int32.min', 'number.int32.max'), ('math.random', 'number.2^53'),
    ('math.random', 'number.5', 'number.1'), ('math.randomseed', 'number.nan'),
    ('math.random',), ('math.sin', 'number.-inf'), ('math.sinh', 'number.1000'),
    ('math.sqrt', 'number.-0'), ('math.tan', 'number.2^63'), ('math.tanh', 'number.-max'))
seeds['os'] = seed(0,
    ('os.clock',), ('os.date', 'date.table', 'number.2^63'),
    ('os.date', 'date.utc.table', 'number.-2^63'),
    ('os.date', 'date.c', 'number.nan'), ('os.date', 'date.full'),
    ('os.date', 'string.long', 'number.int32.min'), ('os.difftime', 'number.inf', 'number.nan'),
    ('os.getenv', 'environment.HOME'), ('os.getenv', 'string.zeros'),
    ('os.setlocale', 'locale.german', 'locale.numeric'), ('os.setlocale', 'nil', 'locale.all'),
    ('os.setlocale', 'locale.C', 'string.abc'), ('os.time', 'table.time'),
    ('os.time', 'table.time.extreme'), ('os.time', 'table.callbacks'), ('os.time',))
seeds['io'] = seed(0,
    ('io.open', 'path.null'), ('io.open', 'path.root', 'string.a'), ('io.open', 'path.missing'),
    ('io.input', 'path.null'), ('io.input',), ('io.lines',), ('io.lines', 'path.zero'),
    ('io.output', 'file.temporary'), ('io.write', 'string.long', 'number.-0', 'number.nan'),
    ('io.flush',), ('io.output', 'file.stdout'), ('io.type', 'file.closed'),
    ('io.type', 'game'), ('io.tmpfile',), ('io.write', 'table.empty'),
    ('io.close', 'file.temporary'),
    ('io.close', 'file.stdout'), ('io.close',))
seeds['files'] = seed(0,
    ('file:read', 'file.temporary', 'read.line', 'read.number', 'number.5'),
    ('file:read', 'file.temporary', 'number.0', 'read.all'),
    ('file:read', 'file.temporary', 'number.int32.max'),
    ('file:seek', 'file.temporary', 'seek.end', 'number.-2^53'),
    ('file:seek', 'file.temporary', 'seek.set', 'number.2^63'),
    ('file:seek', 'file.temporary', 'seek.cur', 'number.nan'),
    ('file:setvbuf', 'file.temporary', 'buffer.full', 'number.int32.max'),
    ('file:setvbuf', 'file.stdout', 'buffer.line', 'number.-1'),
    ('file:write', 'file.temporary', 'string.huge', 'number.2^53'),
    ('file:write', 'file.null', 'string.a'), ('file:flush', 'file.temporary'),
    ('file:lines', 'file.temporary'), ('pcall', 'iterator.lines'), ('file:lines', 'file.closed'),
    ('file:__tostring', 'file.closed'), ('file:__tostring', 'game'),
    ('file:close', 'file.temporary'), ('file:close', 'file.stdout'), ('file:__gc', 'file.null'),
    ('file:__gc', 'file.stdout'), ('file:read', 'file.closed'), ('file:read', 'path.zero'),
    ('file:read', 'file.null', 'read.all', 'read.all'))
seeds['packages'] = seed(0,
    ('package.loadlib', 'path.missing', 'string.a'), ('package.seeall', 'table.empty'),
    ('package.seeall', 'table.locked'), ('package.loaders.1', 'module.missing'),
    ('package.loaders.2', 'module.missing'), ('package.loaders.3', 'string.a'),
    ('package.loaders.4', 'module.missing'), ('rawset', 'package.loaded', 'string.a', 'false'),
    ('require', 'string.a'), ('rawset', 'library.package', 'key.path', 'table.empty'),
    ('require', 'module.missing'), ('rawset', 'package.preload', 'string.abc', 'function.loop'),
    ('require', 'string.abc'))
seeds['debug'] = seed(0,
    ('debug.getfenv', 'file.stdout'), ('debug.gethook',), ('debug.getinfo', 'number.1', 'info.all'),
    ('debug.getinfo', '@print', 'info.function'), ('debug.getinfo', 'number.int32.max'),
    ('debug.getlocal', 'number.1', 'number.-1'), ('debug.getlocal', 'number.2', 'number.1'),
    ('debug.getmetatable', 'game'), ('debug.getregistry',),
    ('debug.getupvalue', 'function.upvalues', 'number.2'),
    ('debug.getupvalue', 'upvalue.pairs', 'number.int32.min'),
    ('debug.setfenv', 'table.empty', 'table.empty'), ('debug.setfenv', 'function.upvalues', 'nil'),
    ('debug.sethook', 'function.identity', 'hook.all', 'number.1'), ('type', 'number.1'),
    ('debug.sethook', 'thread.yielded', 'function.identity', 'hook.line'),
    ('debug.setlocal', 'number.1', 'number.1', 'nil'),
    ('debug.setmetatable', 'number.1', 'metatable.string'), ('tostring', 'number.2'),
    ('debug.setmetatable', 'number.1', 'nil'),
    ('debug.setupvalue', 'function.upvalues', 'number.1', 'game'), ('pcall', 'function.upvalues'),
    ('debug.traceback', 'thread.yielded', 'string.huge', 'number.int32.max'),
    ('debug.traceback', 'table.empty'), ('debug.sethook',))
seeds['each_entry'] = seed(EACH_ENTRY,
    ('loadstring', 'chunk.memory'), ('pcall', '#1'), ('pcall', 'function.loop'),
    ('string.rep', 'string.a', 'number.1000'), ('debug.sethook', 'function.callback', 'hook.call'),
    ('type', 'number.1'), ('math.floor', 'number.0.5'), ('pcall', 'function.recurse'),
    ('pcall', 'function.recurse.c'))
seeds['each_entry_in_coroutine'] = seed(EACH_ENTRY | IN_COROUTINE,
    ('debug.sethook', 'thread.resumer', 'function.identity', 'hook.return'),
    ('coroutine.status', 'thread.resumer'), ('pcall', 'function.loop'),
    ('coroutine.status', 'thread.running'), ('string.rep', 'string.a', 'number.10'))
# Metamethods, finalizers and hooks that call back into the libraries.
seeds['metamethods_call_back'] = seed(0,
    ('tostring', 'table.callbacks'), ('string.rep', 'string.a', 'number.3'),
    ('pcall', 'table.callbacks', 'number.1'), ('debug.getinfo', 'number.2', 'info.all'),
    ('rawget', 'table.callbacks', 'string.abc'), ('table.concat', 'table.callbacks'),
    ('string.format', 'format.s', 'proxy.callbacks'), ('debug.getlocal', 'number.3', 'number.1'),
    ('rawequal', 'table.callbacks', 'table.callbacks'), ('tostring', 'proxy.shared'),
    ('collectgarbage', 'gc.collect'))
# Each loop ends the input's entry when its time is up.
seeds['loops_and_recursion'] = seed(0,
    ('pcall', 'table.recursive', 'number.1'), ('tostring', 'table.recursive'),
    ('table.sort', 'table.unstable.array'), ('pcall', 'function.recurse.c'),
    ('unpack', 'table.large'), ('select', 'number.int32.max'),
    ('string.gsub', 'string.long', 'pattern.backtracking', 'format.s'),
    ('tostring', 'table.loops'))
seeds['memory_ceiling'] = seed(0,
    ('loadstring', 'chunk.memory'), ('pcall', '#1'),
    ('string.rep', 'string.huge', 'number.1000'), ('table.concat', 'table.strings', 'string.huge'),
    ('string.format', 'format.mixed', 'string.huge', 'number.1', 'number.2'),
    ('collectgarbage', 'gc.count'))
seeds['hook_calls_back'] = seed(0,
    ('debug.sethook', 'function.callback', 'hook.all', 'number.1'),
    ('debug.gethook',), ('debug.getinfo', 'number.2', 'info.all'), ('debug.sethook',),
    ('debug.getlocal', 'number.2', 'number.1'), ('string.rep', 'string.a', 'number.2'))
seeds['registry_values'] = seed(0,
    ('rawget', 'registry', 'key._LOADED'), ('next', '#1'), ('next', 'registry'),
    ('rawget', '#1', 'key._G'), ('type', 'registry.3'), ('type', 'registry.4'),
    ('type', 'registry.5'), ('type', 'registry.6'), ('type', 'registry.7'), ('type', 'registry.8'),
    ('rawget', 'metatable.game', 'key.__index'), ('rawget', 'environment.io', 'number.1'),
    ('type', 'environment.file'), ('type', 'environment.thread'), ('type', 'upvalue.loadstring'),
    ('type', 'upvalue.newproxy'), ('type', 'upvalue.wrap'), ('type', 'upvalue.gmatch'),
    ('type', 'local.sort'), ('type', 'local.sort.2'), ('type', 'metatable.file'))
seeds['pool_values'] = seed(0,
    ('type', 'emptyObject'), ('type', 'proxy'), ('type', 'proxy.metatable'),
    ('type', 'proxy.loops'),
    ('type', 'proxy.finalizer.error'), ('type', 'thread.new'), ('type', 'wrap.callback'),
    ('type', 'function.many'), ('type', 'iterator.lines'), ('type', 'iterator.ipairs'),
    ('type', 'library._G'), ('type', 'library.table'), ('type', 'library.math'),
    ('type', 'library.io'), ('type', 'library.debug'), ('type', 'library.coroutine'),
    ('type', 'package.loaders'), ('type', 'table.errors'), ('type', 'table.weak'),
    ('type', 'table.self'), ('type', 'table.unstable'), ('type', 'string.spaced'),
    ('type', 'string.nan'), ('type', 'chunk.loop'), ('type', 'chunk.error'),
    ('type', 'chunk.yield'), ('type', 'key.__mode'), ('type', 'key.__metatable'),
    ('type', 'key.__call'), ('type', 'key.kv'), ('type', 'key._G'), ('type', 'key.cpath'))

# The calls that got round the guard or crashed the player.
seeds['unpack_range'] = seed(0,
    ('unpack', 'table.empty', 'number.-int32.max', 'number.int32.max'))
seeds['newproxy_finalizer_loop'] = seed(0, ('type', 'proxy.finalizer.loop'))
seeds['newproxy_metatable_finalizer'] = seed(0,
    ('newproxy', 'true'), ('getmetatable', '#1'), ('rawset', '#2', 'key.__gc', 'function.loop'))
seeds['sethook_removed_then_loop'] = seed(0, ('debug.sethook',), ('pcall', 'function.loop'))
seeds['sethook_removed_from_coroutine'] = seed(0,
    ('debug.sethook', 'thread.looping'), ('coroutine.resume', 'thread.looping'))
seeds['registry_functions_with_game'] = seed(0,
    ('pcall', 'registry.1', 'game'), ('pcall', 'registry.2', 'game'),
    ('pcall', 'registry.3', 'game'), ('pcall', 'registry.4', 'game'))
seeds['setupvalue_on_wrap'] = seed(0,
    ('debug.setupvalue', 'wrap.callback', 'number.1', 'number.5'), ('pcall', 'wrap.callback'))
seeds['setfenv_on_io_write'] = seed(0,
    ('debug.setfenv', '@io.write', 'table.empty'), ('io.write', 'string.a'))
seeds['setlocal_in_sort_comparator'] = seed(0,
    ('table.sort', 'table.array', 'function.callback'),
    ('debug.setlocal', 'number.4', 'number.1', 'number.5'))
seeds['setfenv_on_file_then_close'] = seed(0,
    ('debug.setfenv', 'file.temporary', 'table.empty'), ('file:close', 'file.temporary'))
seeds['registry_file_metatable_replaced'] = seed(0,
    ('rawset', 'registry', 'key.FILE*', 'number.1'), ('io.tmpfile',))
seeds['dofile_endless_file'] = seed(0, ('dofile', 'path.zero'))
# Each dofile reads until the memory ceiling inside one call, and the few instructions between
# the calls never reach the hook's check of the time.
seeds['dofile_endless_file_repeated'] = seed(0, *[('dofile', 'path.zero')] * 12)
# Each join of a thousand numbers with a separator of a megabyte fills the memory ceiling a
# character at a time inside one call, as the file reading above did.
seeds['concat_long_separator_repeated'] = seed(0,
    *[('table.concat', 'table.large', 'string.huge')] * 14)
# Lua's read_line takes a block of NUL bytes for an empty piece of the line and reads on: the
# buffer never grows and the hook never fires.
seeds['read_line_endless_file'] = seed(0,
    ('io.open', 'path.zero'), ('file:read', '#1', 'read.line'))
# Found by the fuzzer: each piece the reader gives is a full collection's "0", and the numeral they
# make grows by a character a call, all inside load, where the hook never fires.
seeds['load_reader_collectgarbage'] = seed(0, ('load', '@collectgarbage'))
# Found by the fuzzer: a script's hook that loops, set in one entry, runs on for good in the next.
seeds['looping_hook_next_entry'] = seed(EACH_ENTRY,
    ('debug.sethook', 'function.loop', 'hook.call'))
# Found by the fuzzer: Lua takes a negative level for a lost tail call, so the traceback climbs
# from -2^31 to 0 a frame at a time, joining its text anew at each.
seeds['traceback_negative_level'] = seed(0,
    ('debug.traceback', 'string.a', 'number.int32.min'))
seeds['loadlib_native_function'] = seed(0,
    ('package.loadlib', 'string.empty', 'symbol.getpid'), ('pcall', '#1'))

def covered():
    reached = set()
    for data in seeds.values():
        position = 1
        while position < len(data):
            reached.add(FUNCTIONS[data[position] % len(FUNCTIONS)])
            count = data[position + 1] % 6
            position += 2
            for _ in range(count):
                position += 2 if data[position] == 255 else 1
    return reached

missing = set(FUNCTIONS) - covered()
assert not missing, sorted(missing)
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    open(os.path.join(out, name), 'wb').write(data)
    print(name, len(data))
