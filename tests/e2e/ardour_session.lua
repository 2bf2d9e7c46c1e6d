-- Drives Ardour without its window, for ardour_session.sh.
--   create <folder> <name> <plug-in URI> <preset label>
--       a new session with one stereo track holding the plug-in, with the preset loaded
--       into it, and a second track holding the plug-in as it starts; saved and closed.
--       Prints the two plug-ins' ids, "restored-id <id>" and "fresh-id <id>".
--   resave <folder> <name>
--       loads the session, so that Ardour restores each plug-in's state, and saves it again

local mode, folder, name = arg[1], arg[2], arg[3]

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)

local function addTrackWithPlugin (uri, trackName)
    local tracks = Session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
    assert (not plugin:isnil (), "Ardour cannot find the plug-in " .. uri)
    assert (tracks:front ():add_processor_by_index (plugin, 0, nil, true), "the plug-in was not added")
    return plugin
end

if mode == "create" then
    local uri, presetLabel = arg[4], arg[5]
    assert (create_session (folder, name, 48000), "no session was created")
    local restored = addTrackWithPlugin (uri, "restored")
    local plugin = restored:to_insert ():plugin (0)
    local preset = plugin:preset_by_label (presetLabel)
    assert (preset, "Ardour does not offer the preset " .. presetLabel)
    assert (plugin:load_preset (preset), "the preset was not loaded")
    local fresh = addTrackWithPlugin (uri, "fresh")
    -- Ardour keeps each plug-in's state in a folder named after the plug-in's id.
    print ("restored-id " .. restored:to_stateful ():id ():to_s ())
    print ("fresh-id " .. fresh:to_stateful ():id ():to_s ())
elseif mode == "resave" then
    assert (load_session (folder, name), "the session did not load")
else
    error ("unknown mode " .. tostring (mode))
end

ARDOUR.LuaAPI.usleep (200000)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("done: " .. mode)
