<html>
<head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"><title>Lyrafon</title></head>
<body bgcolor="#2f3b52" style="margin:0">
<table width="100%" height="60" cellspacing="0" cellpadding="6"><tr>
<td><font color="#ffffff" size="5"><b>Lyrafon</b></font><br><font color="#c8d2e6">在线听歌 · 歌词同步 · 我的收藏</font></td>
<td align="right"><font color="#ffd479">海量好歌，一点即播</font></td>
</tr></table>
</body>
</html>
