# Sources of this subsystem: core files in quorvin_core, windows in quorvin_gui.
